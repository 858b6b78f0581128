/*
 * Opens and closes a text database file and lays out its lines. The flag in files_ is shared by
 * the stages: open stops the run while it is set, and close clears it for the next file. Lines
 * ends a line with LF for the sink and with CR LF for a capture.
 */
#include "textdb/database.h"

#include <cstring>
#include <string>

#include "core/abort.h"
#include "core/text.h"

namespace morv::textdb {

void Database::open(const DatabaseFile& file) {
  if (files_.open) abortConversion(std::string(file.guardMessage));
  context_.createFile(sink_, file.fileName);
  files_.open = true;
  sink_.write(cat(file.title, "\n", file.warning, "\n\n"));
}

void Lines::line(std::string_view key, std::string_view value) {
  // The usual line is laid out in one piece on the stack.
  constexpr size_t kLine = 128;
  // The 5 is " = " and the longer line end, CR LF: a key of 4 and a value of 3 count as 12. A line
  // counted as 128 therefore still fits the buffer.
  const size_t size = key.size() + value.size() + 5;
  if (size > kLine) {
    if (capture_ != nullptr) {
      capture_->text(cat(key, " = ", value, "\r\n"));
    } else {
      sink_->write(cat(key, " = ", value, "\n"));
    }
    return;
  }
  char text[kLine];
  if (!key.empty()) std::memcpy(text, key.data(), key.size());
  size_t at = key.size();
  std::memcpy(text + at, " = ", 3);
  at += 3;
  if (!value.empty())
    std::memcpy(text + at, value.data(), value.size());  // an empty view may hold no pointer
  at += value.size();
  if (capture_ != nullptr) {
    text[at++] = '\r';
    text[at++] = '\n';
    capture_->text(std::string_view(text, at));
    return;
  }
  text[at++] = '\n';
  sink_->write(std::string_view(text, at));
}

void Lines::raw(std::string_view text) {
  if (capture_ == nullptr) {
    sink_->write(text);
    return;
  }
  std::string converted;
  appendCrLf(converted, text);
  capture_->text(converted);
}

void Lines::integerLine(std::string_view key, int32_t value) {
  line(key, num(value));
}

void Database::close() {
  sink_.close();
  files_.open = false;
}

}  // namespace morv::textdb
