#include "driver/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/abort.h"
#include "core/text.h"
#include "driver/platform.h"

namespace morv::driver {

namespace {

bool fail(std::string* whyNot, const char* reason) {
  if (whyNot != nullptr) *whyNot = reason;
  return false;
}

}  // namespace

bool readFile(const std::string& path, std::string& out, std::string* whyNot, size_t most) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return fail(whyNot, "is a directory");
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return fail(whyNot, std::strerror(errno));
  out.clear();
  errno = 0;
  // The file's bytes go straight into the string; a file that grew meanwhile is read on in blocks.
  auto size = std::filesystem::file_size(path, error);
  if (!error && size > 0) {
    out.resize(static_cast<size_t>(size));
    out.resize(std::fread(out.data(), 1, out.size(), file));
  }
  char block[1 << 16];
  size_t got;
  while (out.size() < most && !std::ferror(file) &&
         (got = std::fread(block, 1, std::min(sizeof block, most - out.size()), file)) > 0) {
    out.append(block, got);
  }
  // One byte more says whether the file goes on past the most it may hold.
  const bool longer = out.size() >= most && !std::ferror(file) && std::fread(block, 1, 1, file) == 1;
  const bool failed = std::ferror(file) != 0;
  const int readError = errno;
  std::fclose(file);
  if (failed) return fail(whyNot, readError != 0 ? std::strerror(readError) : "read error");
  if (longer) return fail(whyNot, "it holds more bytes than it may");
  return true;
}

bool readDesign(const std::string& path, InputBytes& out, std::string* whyNot) {
  if (std::unique_ptr<InputBytes::Mapping> mapping = platform::mapFile(path)) {
    out = InputBytes(std::move(mapping));
    return true;
  }
  // A regular file has the size it has; anything else (a pipe, a device) may give bytes without end,
  // which would take all memory: it is read up to the largest design there is.
  std::error_code error;
  const bool regular = std::filesystem::is_regular_file(path, error);
  const size_t most = regular ? SIZE_MAX : kMostStreamed;
  std::string bytes;
  if (!readFile(path, bytes, whyNot, most)) {
    if (bytes.size() >= most) {
      abortConversion(
          "Design file too large", 0,
          cat("'", path,
              "' is no regular file and gives more than 4 GB, more than any design holds: give the design "
              "file itself, not a device or an endless stream."));
    }
    return false;
  }
  out = InputBytes(std::move(bytes));
  return true;
}

}  // namespace morv::driver
