#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "core/console.h"
#include "driver/program.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  morv::driver::Options options = morv::driver::parseOptions(args);
  try {
    morv::Console console(stdout, stderr, stdin, options.pause);
    return morv::driver::runProgram(options, console);
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::fputs("convertmorv: out of memory\n", stderr);
    return 2;
  }
}
