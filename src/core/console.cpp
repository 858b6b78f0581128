/*
 * Sends each text to one of three places: the capture when there is one, else the C stream, else a
 * string. Reports and messages take the same split one step earlier: with a capture they go there
 * whole and nothing else happens here; without one they are printed through out() and then handed
 * to the journal. Standard output stays buffered, so err() and waitForLine() flush it first to
 * keep the order a reader sees.
 */
#include "core/console.h"

#include <cerrno>
#include <chrono>

#include "core/capture.h"
#include "core/journal.h"
#include "core/text.h"

namespace morv {

namespace {

// The error of the failed write; never 0, which stands for none.
int lastError() {
  return errno != 0 ? errno : EIO;
}

}  // namespace

Console::Console(std::FILE* out, std::FILE* err, std::FILE* in, bool pause)
    : out_(out), err_(err), in_(in), pause_(pause) {}

Console::Console(std::string input, bool pause) : pause_(pause), input_(std::move(input)) {}

// The capture keeps a pointer to this console and reads its place at file steps, so the console
// must outlive the part's last step.
Console::Console(Capture& capture) : capture_(&capture), pause_(false) {
  capture.keptBy(*this);
}

// The streams are flushed but not closed here, so the output stream must still be open at this
// point.
Console::~Console() {
  flush();
}

void Console::out(std::string_view text) {
  if (text.empty()) return;
  outAtLineStart_ = text.back() == '\n';
  errSinceOut_ = false;
  if (capture_ != nullptr) {
    capture_->out(text);
  } else if (out_ != nullptr) {
    // After a first failure later texts are dropped, so outError_ keeps the number of that
    // failure.
    if (outError_ == 0 && std::fwrite(text.data(), 1, text.size(), out_) != text.size())
      outError_ = lastError();
    if (outLineFlushed_ && text.find('\n') != std::string_view::npos) flush();
  } else {
    outText_.append(text);
  }
}

void Console::err(std::string_view text) {
  if (text.empty()) return;
  // A terminal shows standard output and error as one: what standard error says after a line of
  // standard output that has no end yet ("Reading MORV file.....") starts on a line of its own.
  if (!outAtLineStart_ && !errSinceOut_ && capture_ == nullptr) {
    // Set before the nested call, which would otherwise take this branch again without end. After
    // out("Reading...") the first err() writes "\n" and then its text; a second err() adds no line
    // end.
    errSinceOut_ = true;
    err("\n");
  }
  errSinceOut_ = true;
  if (capture_ != nullptr) {
    capture_->err(text);
  } else if (err_ != nullptr) {
    flush();
    std::fwrite(text.data(), 1, text.size(), err_);
    std::fflush(err_);
  } else {
    errText_.append(text);
  }
}

void Console::report(std::string_view message, int32_t line, OutputSink* log, const ReportedValue* value) {
  if (capture_ != nullptr) {
    capture_->report(message, line, place_, log != nullptr, value);
    return;
  }
  const std::string text = cat(message, "\n", "   Error occurred at line number ", num(line), "\n\n");
  if (!quiet_) out(text);
  if (log != nullptr) log->write(text);
  if (recording()) record(RecordKind::kReport, message, line, value);
}

void Console::message(std::string_view text, int32_t line, const ReportedValue* value) {
  if (capture_ != nullptr) {
    // The line is settled now, because place_ may have moved on by the time the capture is
    // replayed.
    capture_->message(text, line != 0 ? line : place_.line(), place_, value);
    return;
  }
  if (!quiet_) out(text);
  if (!recording()) return;
  // The record's text loses its trailing line ends: "x\n\n" is recorded as "x".
  std::string_view message = text;
  while (!message.empty() && message.back() == '\n') message.remove_suffix(1);
  record(RecordKind::kMessage, message, line != 0 ? line : place_.line(), value);
}

void Console::record(RecordKind kind, std::string_view message, int32_t line, const ReportedValue* value) {
  if (journal_ == nullptr) return;
  Record record(kind, std::string(message), line, place_);
  if (value != nullptr) {
    record.memberLine = value->memberLine;
    record.value = value->text;
    record.hasValue = true;
  }
  journal_->add(record);
}

void Console::record(const Record& record) {
  if (capture_ != nullptr) {
    capture_->record(record);
  } else if (journal_ != nullptr) {
    journal_->add(record);
  }
}

uint64_t Console::warningsOf(std::string_view pattern) const {
  return journal_ != nullptr ? journal_->warningsOf(pattern) : 0;
}

bool Console::reportsInFull() const {
  return journal_ != nullptr && journal_->reporting();
}

void Console::countWarning(std::string_view pattern, int32_t line) {
  if (journal_ != nullptr) journal_->countWarning(pattern, line);
}

void Console::waitForLine(Prompt prompt) {
  if (!pause_) return;
  // Counted even when the wait then returns without reading.
  ++waits_;
  if (in_ == nullptr) {
    while (inputPos_ < input_.size()) {
      if (input_[inputPos_++] == '\n') break;
    }
    return;
  }
  flush();
  // Tested after the flush, which may be what first shows the failure.
  if (prompt == Prompt::kOnOut && outError_ != 0) return;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    int c = std::fgetc(in_);
    if (c == EOF || c == '\n') break;
  }
  waited_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Console::flush() {
  if (out_ != nullptr && outError_ == 0 && std::fflush(out_) != 0) outError_ = lastError();
}

}  // namespace morv
