// Fuzz target: the whole conversion of one design file, in-process, in a scratch folder with an
// empty art map. Built with libFuzzer by scripts/fuzz.sh; replayed over a corpus by replay_main.cpp
// in every test run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/console.h"
#include "driver/program.h"
#include "scratch_folder.h"

namespace {

const std::string& scratchFolder() {
  static const std::string folder = [] {
    std::string made = morv::fuzz::makeScratchFolder();
    std::FILE* art = std::fopen((made + "/MORVArtMap.txt").c_str(), "wb");
    if (art == nullptr) std::abort();
    std::fputs("\"camp\" \"camp.png\"\n\"walls\" \"w.png\" \"d.png\"\n", art);
    std::fclose(art);
    return made;
  }();
  // Registered after the folder's name, so it runs while the name is still there.
  static const bool removedAtExit = std::atexit([] {
                                      std::error_code ignored;
                                      std::filesystem::remove_all(scratchFolder(), ignored);
                                    }) == 0;
  (void)removedAtExit;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string design = scratchFolder() + "/design.json";
  std::FILE* file = std::fopen(design.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  morv::driver::Options options;
  options.pause = false;
  options.arguments = {design};
  morv::Console console("", false);
  int code = morv::driver::runProgram(options, console);
  if (code != 0 && code != 2) std::abort();
  return 0;
}
