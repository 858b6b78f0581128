// Runs the converter binary as a user would: arguments, standard input, a time limit.
#pragma once

#include <string>
#include <vector>

namespace morv::testing {

struct ProcessResult {
  int exitCode = -1;  // -1 when it did not exit normally
  int signal = 0;     // the signal that ended it, 0 when none
  bool timedOut = false;
  std::string out;
  std::string err;
};

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = {}, int timeoutSeconds = 60,
                         const std::string& workingDir = {});

// runProcess on the convertmorv binary of this build.
ProcessResult runConverter(const std::vector<std::string>& args, const std::string& input = {},
                           int timeoutSeconds = 60, const std::string& workingDir = {});

}  // namespace morv::testing
