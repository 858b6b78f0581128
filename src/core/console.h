// The console of a run: standard output for the banner, progress and messages, standard error for
// diagnostics and the message box, standard input for the waits for Enter. Tests capture all three
// in strings instead.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace morv {

class Console {
 public:
  // A console on the process streams. With `pause` false the waits for Enter read nothing.
  Console(std::FILE* out, std::FILE* err, std::FILE* in, bool pause);
  // A console whose output and error text are kept in strings; `input` is what the waits read.
  explicit Console(std::string input = {}, bool pause = true);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void out(std::string_view text);
  void err(std::string_view text);
  // Where the prompt before a wait was shown.
  enum class Prompt { kOnOut, kOnErr };
  // Reads one line of input (up to and including its line end); returns at once at end of input
  // and when pausing is off, and when the prompt was for standard output and that has failed (a
  // closed pipe): nobody saw it, and the run would look hung.
  void waitForLine(Prompt prompt = Prompt::kOnOut);

  void flush();
  // The error number of the first failed write or flush of the output stream; 0 when none failed.
  // Once one failed, nothing more is written to that stream.
  int outError() const { return outError_; }
  // Takes the output stream as failed with `error` from the start (it was closed when the process
  // started).
  void outFailed(int error) {
    if (outError_ == 0) outError_ = error;
  }
  bool pausing() const { return pause_; }
  const std::string& capturedOut() const { return outText_; }
  const std::string& capturedErr() const { return errText_; }
  int waits() const { return waits_; }

 private:
  std::FILE* out_ = nullptr;
  std::FILE* err_ = nullptr;
  std::FILE* in_ = nullptr;
  bool pause_ = true;
  std::string outText_;
  std::string errText_;
  std::string input_;
  size_t inputPos_ = 0;
  int waits_ = 0;
  int outError_ = 0;
};

}  // namespace morv
