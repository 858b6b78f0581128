#include "core/console.h"

#include <cerrno>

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

Console::Console(Capture& capture) : capture_(&capture), pause_(false) {
  capture.keptBy(*this);
}

Console::~Console() {
  flush();
}

void Console::out(std::string_view text) {
  if (text.empty()) return;
  outAtLineStart_ = text.back() == '\n';
  if (capture_ != nullptr) {
    capture_->out(text);
  } else if (out_ != nullptr) {
    if (outError_ == 0 && std::fwrite(text.data(), 1, text.size(), out_) != text.size())
      outError_ = lastError();
    if (outLineFlushed_ && text.find('\n') != std::string_view::npos) flush();
  } else {
    outText_.append(text);
  }
}

void Console::err(std::string_view text) {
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

void Console::report(std::string_view message, int32_t line, OutputSink* log) {
  if (capture_ != nullptr) {
    capture_->report(message, line, place_, log != nullptr);
    return;
  }
  const std::string text = cat(message, "\n", "   Error occurred at line number ", num(line), "\n\n");
  if (!quiet_) out(text);
  if (log != nullptr) log->write(text);
  if (recording()) record(RecordKind::kReport, message, line);
}

void Console::message(std::string_view text, int32_t line) {
  if (capture_ != nullptr) {
    capture_->message(text, line != 0 ? line : place_.line(), place_);
    return;
  }
  if (!quiet_) out(text);
  if (!recording()) return;
  std::string_view message = text;
  while (!message.empty() && message.back() == '\n') message.remove_suffix(1);
  record(RecordKind::kMessage, message, line != 0 ? line : place_.line());
}

void Console::record(RecordKind kind, std::string_view message, int32_t line) {
  if (journal_ != nullptr) journal_->add(Record(kind, std::string(message), line, place_));
}

void Console::record(const Record& record) {
  if (capture_ != nullptr) {
    capture_->record(record);
  } else if (journal_ != nullptr) {
    journal_->add(record);
  }
}

void Console::waitForLine(Prompt prompt) {
  if (!pause_) return;
  ++waits_;
  if (in_ == nullptr) {
    while (inputPos_ < input_.size()) {
      if (input_[inputPos_++] == '\n') break;
    }
    return;
  }
  flush();
  if (prompt == Prompt::kOnOut && outError_ != 0) return;
  for (;;) {
    int c = std::fgetc(in_);
    if (c == EOF || c == '\n') return;
  }
}

void Console::flush() {
  if (out_ != nullptr && outError_ == 0 && std::fflush(out_) != 0) outError_ = lastError();
}

}  // namespace morv
