/*
 * Loads whole files as raw bytes. readDesign tries a memory mapping first and otherwise calls
 * readFile, moving its string into the result. readFile sizes the string from the reported file
 * size, then reads on in blocks until nothing is left, so a pipe or a file of unknown size works
 * too.
 */
#include "driver/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "driver/platform.h"

namespace morv::driver {

namespace {

bool fail(std::string* whyNot, const char* reason) {
  if (whyNot != nullptr) *whyNot = reason;
  return false;
}

}  // namespace

bool readFile(const std::string& path, std::string& out, std::string* whyNot) {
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
    // Trims the string to what fread delivered, so a file that shrank leaves no trailing zeros:
    // 100 bytes reported and 60 read keeps 60.
    out.resize(std::fread(out.data(), 1, out.size(), file));
  }
  char block[1 << 16];
  size_t got;
  while (!std::ferror(file) && (got = std::fread(block, 1, sizeof block, file)) > 0) out.append(block, got);
  const bool failed = std::ferror(file) != 0;
  // Saved before fclose, which may change errno.
  const int readError = errno;
  std::fclose(file);
  if (failed) return fail(whyNot, readError != 0 ? std::strerror(readError) : "read error");
  return true;
}

bool readDesign(const std::string& path, InputBytes& out, std::string* whyNot) {
  if (std::unique_ptr<InputBytes::Mapping> mapping = platform::mapFile(path)) {
    out = InputBytes(std::move(mapping));
    return true;
  }
  std::string bytes;
  if (!readFile(path, bytes, whyNot)) return false;
  out = InputBytes(std::move(bytes));
  return true;
}

}  // namespace morv::driver
