// The console of a run: standard output for the banner, progress and messages, standard error for
// diagnostics and the message box, standard input for the waits for Enter. Tests capture all three
// in strings instead, and a part of the run done aside (a level, a text database) keeps what it
// prints in a Capture (core/capture.h).
//
// Reports and messages about the design pass through the console as such, so that it can leave
// them off standard output (--quiet) and hand them, with the place the conversion is at, to the
// run's journal.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/output.h"
#include "core/record.h"

namespace morv {

class Journal;

class Capture;

class Console {
 public:
  // A console on the process streams. With `pause` false the waits for Enter read nothing.
  Console(std::FILE* out, std::FILE* err, std::FILE* in, bool pause);
  // A console whose output and error text are kept in strings; `input` is what the waits read.
  explicit Console(std::string input = {}, bool pause = true);
  // A console that keeps everything in `capture` and never waits; for a level converted aside.
  // Its reports and messages are kept as such, printed, logged and recorded when the capture is
  // replayed (the report log given to report() only says whether a report is logged).
  explicit Console(Capture& capture);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void out(std::string_view text);
  // Text on standard error, on a line of its own: after standard output that ended within a line,
  // a line end comes first.
  void err(std::string_view text);
  // Where the prompt before a wait was shown.
  enum class Prompt { kOnOut, kOnErr };
  // A report: the message with the line it was found at on standard output, and in `log` when
  // that is given; recorded with the place.
  // `value`, when given, is the value the report is about.
  void report(std::string_view message, int32_t line, OutputSink* log, const ReportedValue* value = nullptr);
  // A message about the design that is no report (its text with its line end) on standard output;
  // recorded with `line`, or with the line of the place when that is 0.
  // `value`, when given, is the name the message is about.
  void message(std::string_view text, int32_t line = 0, const ReportedValue* value = nullptr);
  // Hands a record to the journal (or the capture); nothing happens without either.
  void record(const Record& record);
  // Reads one line of input (up to and including its line end); returns at once at end of input
  // and when pausing is off, and when the prompt was for standard output and that has failed (a
  // closed pipe): nobody saw it, and the run would look hung.
  void waitForLine(Prompt prompt = Prompt::kOnOut);

  // Where the conversion is; the stages keep it up to date.
  Place& place() { return place_; }
  const Place& place() const { return place_; }
  void setJournal(Journal* journal) { journal_ = journal; }
  // How many warnings of `pattern` the journal has, 0 without one.
  uint64_t warningsOf(std::string_view pattern) const;
  // Whether the journal writes every record to a report file.
  bool reportsInFull() const;
  // A warning counted by the journal alone, when nothing else would show it.
  void countWarning(std::string_view pattern, int32_t line);
  // With quiet on, reports and messages stay off standard output (they are still logged and
  // recorded).
  void setQuiet(bool quiet) { quiet_ = quiet; }
  bool quiet() const { return quiet_; }
  // Whether standard error is a terminal a person reads.
  void setErrIsTerminal(bool terminal) { errIsTerminal_ = terminal; }
  bool errIsTerminal() const { return errIsTerminal_; }
  // Whether the last byte written to standard output was a line end (or nothing was written).
  bool outAtLineStart() const { return outAtLineStart_; }
  // With line flushing on, standard output is flushed after every text that holds a line end: a
  // terminal's output that the platform gives a buffer shows each line as it comes, in one write.
  void setOutLineFlushed(bool flushed) { outLineFlushed_ = flushed; }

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
  // The time spent waiting for Enter so far, in seconds.
  double waitedSeconds() const { return waited_; }

 private:
  bool recording() const { return journal_ != nullptr; }
  void record(RecordKind kind, std::string_view message, int32_t line, const ReportedValue* value = nullptr);

  std::FILE* out_ = nullptr;
  std::FILE* err_ = nullptr;
  std::FILE* in_ = nullptr;
  Capture* capture_ = nullptr;
  Journal* journal_ = nullptr;
  bool pause_ = true;
  bool quiet_ = false;
  bool errIsTerminal_ = false;
  bool outAtLineStart_ = true;
  bool errSinceOut_ = false;  // standard error was written since standard output last was
  bool outLineFlushed_ = false;
  Place place_;
  std::string outText_;
  std::string errText_;
  std::string input_;
  size_t inputPos_ = 0;
  int waits_ = 0;
  double waited_ = 0;
  int outError_ = 0;
};

}  // namespace morv
