#include "core/console.h"

#include <cerrno>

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

Console::~Console() {
  flush();
}

void Console::out(std::string_view text) {
  if (out_ != nullptr) {
    if (outError_ == 0 && std::fwrite(text.data(), 1, text.size(), out_) != text.size())
      outError_ = lastError();
  } else {
    outText_.append(text);
  }
}

void Console::err(std::string_view text) {
  if (err_ != nullptr) {
    flush();
    std::fwrite(text.data(), 1, text.size(), err_);
    std::fflush(err_);
  } else {
    errText_.append(text);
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
