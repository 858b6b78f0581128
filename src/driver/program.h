// The converter as a function of its arguments and console, so tests can run it in-process.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "core/console.h"

namespace morv::driver {

struct Options {
  bool help = false;
  bool version = false;
  bool pause = true;
  int jobs = 0;                        // levels converted at once; 0: one per core of the machine
  bool check = false;                  // convert without creating or changing any file
  bool quiet = false;                  // no reports or messages on standard output, no summary
  bool watch = false;                  // convert again at each change of the design or its art map
  std::string outputDir;               // where the output files go; empty: the design folder
  std::string reportFile;              // the --report file; empty: none
  std::vector<std::string> arguments;  // what is left once the options are taken out
  std::string unknownOption;           // the first argument that looks like an option and is none
  std::string badJobs;                 // the value of a --jobs that is no number of 1 to kMaxJobs
  std::string missingValue;            // the first option of a value given without one
};

inline constexpr int kMaxJobs = 64;

struct RunFacts;

// Takes the options out of argv (argv[0] is the program's name). Before "--", an argument that
// starts with '-' (a lone "-" aside) is an option; one that is not known goes to `unknownOption`.
Options parseOptions(const std::vector<std::string>& argv);

std::string usage();

// Runs the whole program and gives its exit code: 0 after a complete run, 2 after an abort or a
// usage error; with --check 0 without reports, 1 with reports and 2 after a stop.
int runProgram(const Options& options, Console& console);

// One conversion, once the options have passed their checks: what runProgram does after them, and
// each run of --watch does. `start` is when it began, for the time the summary tells; `facts`, when
// given, receives what the run leaves for the next one to be compared with.
int convertOnce(const Options& options, Console& console, std::chrono::steady_clock::time_point start,
                RunFacts* watched);

}  // namespace morv::driver
