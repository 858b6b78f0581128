// Runs the converter binary as a user would: arguments, standard input, a time limit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morv::testing {

struct ProcessResult {
  int exitCode = -1;  // -1 when it did not exit normally
  int signal = 0;     // the signal that ended it, 0 when none
  bool timedOut = false;
  long peakKiB = 0;       // the largest resident set of the process
  double cpuSeconds = 0;  // the processor time of all its threads, in user and system mode
  std::string out;
  std::string err;
};

// How the process is started and read, beyond its arguments.
struct ProcessSetup {
  std::string input;  // its standard input, then the end of input
  int timeoutSeconds = 60;
  std::string workingDir;  // empty: this process's
  // Standard descriptors (0, 1, 2) the process starts without, as `>&-` gives them.
  std::vector<int> closedAtStart;
  // The read end of its standard output is closed once this many bytes have come, as `| head -c`
  // does; what came is kept.
  size_t outReadLimit = SIZE_MAX;
  // Standard input stays open once `input` is written, with nothing more to read, as a terminal
  // nobody types at, until the process has ended.
  bool inputStaysOpen = false;
  // The address space the process may take (as `ulimit -v` sets it), in bytes; 0: no limit.
  size_t addressSpace = 0;
  // Settings of its environment ("NAME=value") beside this process's own.
  std::vector<std::string> environment;
};

// The process starts with the signals a shell gives it: a closed pipe and a file size limit end it
// unless it ignores them itself.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessSetup& setup);
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = {}, int timeoutSeconds = 60,
                         const std::string& workingDir = {});

// In a child just forked: makes the pipes' ends its standard streams (and closes `closedAtStart`),
// gives it the signals a shell gives, enters `workingDir` (unless empty), limits its address space
// to `addressSpace` bytes (unless 0), adds `environment` ("NAME=value") and runs `program`.
[[noreturn]] void execInChild(const std::string& program, const std::vector<std::string>& args,
                              const std::string& workingDir, const int (&in)[2], const int (&out)[2],
                              const int (&err)[2], const std::vector<int>& closedAtStart = {},
                              size_t addressSpace = 0, const std::vector<std::string>& environment = {});

// runProcess on the convertmorv binary of this build.
ProcessResult runConverter(const std::vector<std::string>& args, const std::string& input = {},
                           int timeoutSeconds = 60, const std::string& workingDir = {});
ProcessResult runConverter(const std::vector<std::string>& args, const ProcessSetup& setup);

}  // namespace morv::testing
