// The converter running while a test goes on with it: its standard output and error read as they
// come, its standard input typed at, a signal sent, and its end waited for, each within a deadline.
// For the runs of --watch, which wait for what the test does next.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/run_process.h"

namespace morv::testing {

class LiveProcess {
 public:
  // Starts `program` with `args` in `workingDir`, its standard input a pipe left open.
  LiveProcess(const std::string& program, const std::vector<std::string>& args,
              const std::string& workingDir);
  // Kills the process if it is still running.
  ~LiveProcess();
  LiveProcess(const LiveProcess&) = delete;
  LiveProcess& operator=(const LiveProcess&) = delete;

  // Reads what comes until standard error holds `text` `times` times in all; false when the
  // deadline passes first (or the process ends).
  bool waitForErr(const std::string& text, int times, std::chrono::milliseconds within);
  // Writes `input` to its standard input.
  void type(const std::string& input);
  // Closes its standard input.
  void endInput();
  void signal(int number);
  // Waits for the process to end (killing it at the deadline) and gives what it did.
  ProcessResult finish(std::chrono::milliseconds within);

  const std::string& out() const { return result_.out; }
  const std::string& err() const { return result_.err; }

 private:
  // Reads what has come until `deadline`, or until `done` says to stop; false at the deadline.
  template <typename Done>
  bool readUntil(std::chrono::steady_clock::time_point deadline, Done done);

  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool ended_ = false;
  ProcessResult result_;
};

// How many times `text` is in `in`.
int occurrences(const std::string& in, const std::string& text);

}  // namespace morv::testing
