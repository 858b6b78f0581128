// Fuzz target: the art map with the pauses. One input holds both files: the art map, the line
// "%%design%%", then the design file (an input without that line serves as both). The conversion
// runs in a scratch folder with pausing on, so the art map's one-time pause, the message boxes and
// the final wait all read from a console input that runs out.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "core/console.h"
#include "driver/program.h"
#include "scratch_folder.h"

namespace {

constexpr std::string_view kSeparator = "\n%%design%%\n";

const std::string& scratchFolder() {
  static const std::string folder = morv::fuzz::makeScratchFolder();
  // Registered after the folder's name, so it runs while the name is still there.
  static const bool removedAtExit = std::atexit([] {
                                      std::error_code ignored;
                                      std::filesystem::remove_all(scratchFolder(), ignored);
                                    }) == 0;
  (void)removedAtExit;
  return folder;
}

void writeBytes(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
  if (std::fclose(file) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find(kSeparator);
  const std::string_view artMap = input.substr(0, split);
  const std::string_view design =
      split == std::string_view::npos ? input : input.substr(split + kSeparator.size());
  writeBytes(scratchFolder() + "/MORVArtMap.txt", artMap);
  writeBytes(scratchFolder() + "/design.json", design);
  morv::driver::Options options;
  options.arguments = {scratchFolder() + "/design.json"};
  morv::Console console("\n\n", true);
  int code = morv::driver::runProgram(options, console);
  if (code != 0 && code != 2) std::abort();
  if (console.waits() > 3) std::abort();  // the art map pause, then two boxes or the final wait
  return 0;
}
