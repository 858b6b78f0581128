/*
 * Runs the converter once and turns the outcome into the process's exit code: the run's own code,
 * unless standard output was lost or memory ran out, which both give 2.
 */
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/console.h"
#include "driver/exit_codes.h"
#include "driver/platform.h"
#include "driver/program.h"

int main(int argc, char** argv) {
  const int outErrorAtStart = morv::platform::prepareStreams();
  std::vector<std::string> args(argv, argv + argc);
  morv::driver::Options options = morv::driver::parseOptions(args);
  try {
    morv::Console console(stdout, stderr, stdin, options.pause);
    // Writes to the null device put in place of a closed standard output succeed, so the console
    // has to be told of the loss here.
    console.outFailed(outErrorAtStart);
    console.setErrIsTerminal(morv::platform::standardErrorIsTerminal());
    console.setOutLineFlushed(morv::platform::outputFlushedByLine());
    int code = morv::driver::runProgram(options, console);
    // Output lost on standard output is a failed run, told once the files are complete.
    console.flush();
    if (console.outError() != 0) {
      std::fprintf(stderr, "convertmorv: write error: %s\n", std::strerror(console.outError()));
      return morv::driver::kExitOutputLost;
    }
    return code;
  } catch (const std::bad_alloc&) {
    // Output still buffered goes out ahead of the message, which is fixed text and so needs no
    // string built when memory is short.
    std::fflush(stdout);
    std::fputs("convertmorv: out of memory\n", stderr);
    return morv::driver::kExitOutOfMemory;
  }
}
