// The converter's exit codes, which scripts and the README's table rely on. Several causes share a
// code; each has its name here so that every exit says which it is.
#pragma once

namespace morv::driver {

enum ExitCode : int {
  kExitComplete = 0,       // a complete run; a check of a design without reports, messages or warnings
  kExitReports = 1,        // a check of a design with reports, messages or warnings
  kExitStartUpFailed = 1,  // the platform's start-up failed
  kExitStopped = 2,        // a stopped run, or one that could not write a file it had to
  kExitUsage = 2,          // a usage error: nothing is converted
  kExitOutputLost = 2,     // standard output or the report file could not be written whole
  kExitOutOfMemory = 2,    // memory that could not be had outside the stops' handling
};

}  // namespace morv::driver
