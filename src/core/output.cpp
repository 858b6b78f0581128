#include "core/output.h"

#include <cstdint>
#include <cstring>

#include "core/abort.h"
#include "core/capture.h"
#include "core/input_bytes.h"
#include "core/words.h"

namespace morv {

bool OutputSink::open(const std::string& path, OutputFile* record, const InputBytes* source,
                      FileWriter::Mode mode) {
  close();
  buffer_.clear();
  if (!file_.open(path, mode)) return false;
  size_t separator = path.find_last_of("\\/");
  fileName_ = separator == std::string::npos ? path : path.substr(separator + 1);
  record_ = record;
  source_ = source;
  flushAt_ = kFlushAt;
  buffer_.reserve(kFlushAt + 4096);  // kept when the sink opens its next file
  return true;
}

void OutputSink::discard(std::string_view name, OutputFile* record, const InputBytes* source) {
  close();
  buffer_.clear();
  discarding_ = true;
  fileName_ = name;
  record_ = record;
  source_ = source;
  flushAt_ = kFlushAt;
}

void OutputSink::hold(Capture& capture) {
  close();
  capture_ = &capture;
  // The thread's own buffer, unless the capture's has grown for a large file: that one is reused.
  std::string* layout = capture.layout();
  layout_ = layout != nullptr && capture.fileBytes().capacity() <= Capture::kCopiedAtMost ? layout : nullptr;
  buffer_.swap(layout_ != nullptr ? *layout_ : capture.fileBytes());
  buffer_.clear();
  capture.heldBy(this);
  flushAt_ = kFlushAt;
}

void OutputSink::takeOver(OutputSink& from, size_t keepFrom) {
  file_ = std::move(from.file_);
  discarding_ = from.discarding_;
  record_ = from.record_;
  source_ = from.source_;
  fileName_ = std::move(from.fileName_);
  from.discarding_ = false;
  from.record_ = nullptr;
  from.flushAt_ = kNever;
  buffer_.erase(0, keepFrom);
  capture_ = nullptr;
  layout_ = nullptr;
  flushAt_ = kFlushAt;
}

void OutputSink::giveBack() {
  std::string& kept = capture_->fileBytes();
  if (layout_ != nullptr) {
    // Copied when the capture's buffer has room (nothing is allocated here), and the thread keeps
    // the buffer it laid the file out in; else the buffers change places.
    if (buffer_.size() <= kept.capacity()) {
      kept.assign(buffer_);
    } else {
      buffer_.swap(kept);
    }
    buffer_.swap(*layout_);
    layout_->clear();
    layout_ = nullptr;
  } else {
    buffer_.swap(kept);
  }
  capture_->heldBy(nullptr);
  buffer_.clear();
  capture_ = nullptr;
  flushAt_ = kNever;
}

void OutputSink::writeText(std::string_view bytes) {
  const char* data = bytes.data();
  size_t size = bytes.size();
  // Most pieces are short and hold no line end: looked over eight bytes at a time, without a
  // library call.
  if (size <= 64) {
    size_t i = 0;
    bool lineEnd = false;
    for (; i + 8 <= size && !lineEnd; i += 8) lineEnd = words::bytesEqual(words::load(data + i), '\n') != 0;
    for (; i < size && !lineEnd; ++i) lineEnd = data[i] == '\n';
    if (!lineEnd) {
      append(bytes);
      return;
    }
  }
  // Runs between line ends go in whole.
  for (;;) {
    const void* found = size == 0 ? nullptr : std::memchr(data, '\n', size);
    if (found == nullptr) break;
    const size_t run = static_cast<size_t>(static_cast<const char*>(found) - data);
    buffer_.append(data, run);
    buffer_.append("\r\n", 2);
    if (buffer_.size() >= flushAt_) flush();
    data += run + 1;
    size -= run + 1;
  }
  append(std::string_view(data, size));
}

void OutputSink::writeConverted(std::string_view text) {
  const char* data = text.data();
  size_t size = text.size();
  while (size > 0) {
    // The block ends at the first line end at or after the byte that fills the buffer.
    const size_t room = flushAt_ > buffer_.size() ? flushAt_ - buffer_.size() : 0;
    const size_t from = room == 0 ? 0 : room - 1;
    const void* found = from >= size ? nullptr : std::memchr(data + from, '\n', size - from);
    if (found == nullptr) break;
    const size_t run = static_cast<size_t>(static_cast<const char*>(found) - data) + 1;
    buffer_.append(data, run);
    flush();
    data += run;
    size -= run;
  }
  append(std::string_view(data, size));
}

void OutputSink::flush() {
  if (capture_ != nullptr) {
    // The block a file sink would hand on here, recorded; the bytes stay in the buffer. When the
    // part's turn has come, the sink becomes the file's own here; one that holds much waits here
    // for the turn.
    capture_->wrote(buffer_.size());
    flushAt_ = buffer_.size() + kFlushAt;
    capture_->atBlock(buffer_.size());
    return;
  }
  if (discarding_) {
    buffer_.clear();
    return;
  }
  if (!file_.isOpen() || buffer_.empty()) return;
  const bool complete = file_.write(buffer_.data(), buffer_.size());
  buffer_.clear();
  if (!complete) failedWrite();
}

void OutputSink::failedWrite() {
  file_.release();
  record_ = nullptr;
  flushAt_ = kNever;
  throw ConversionAbort{"Cannot write output file '" + fileName_ + "'", 0, {}, fileName_};
}

void OutputSink::checkSource() const {
  if (source_ != nullptr && source_->changed()) abortConversion("Design file changed while it was read");
}

void OutputSink::writeFlushed(std::string_view bytes) {
  if (!file_.isOpen() || bytes.empty()) return;
  if (!file_.write(bytes.data(), bytes.size())) failedWrite();
}

void OutputSink::close() {
  if (capture_ != nullptr) {
    capture_->closed();
    giveBack();
    return;
  }
  if (discarding_) {
    buffer_.clear();
    checkSource();
    discarding_ = false;
    flushAt_ = kNever;
    if (record_ != nullptr) record_->state = OutputFile::State::kComplete;
    record_ = nullptr;
    return;
  }
  if (!file_.isOpen()) return;
  flush();
  // Left open, the file is closed as a sink destroyed on the way out closes it: not complete.
  checkSource();
  flushAt_ = kNever;
  // fclose flushes the stream's own buffer, where a full disk shows at the latest.
  if (!file_.close()) {
    record_ = nullptr;
    throw ConversionAbort{"Cannot write output file '" + fileName_ + "'", 0, {}, fileName_};
  }
  if (record_ != nullptr) {
    record_->state = OutputFile::State::kComplete;
    record_->unchanged = !file_.changed();
  }
  record_ = nullptr;
}

void OutputSink::releaseWith(std::string_view bytes) {
  if (discarding_) {
    buffer_.clear();
    discarding_ = false;
    record_ = nullptr;
    flushAt_ = kNever;
    return;
  }
  if (!file_.isOpen()) return;
  bool whole = true;
  if (!buffer_.empty()) whole = file_.write(buffer_.data(), buffer_.size());
  buffer_.clear();
  if (!bytes.empty()) whole = file_.write(bytes.data(), bytes.size()) && whole;
  whole = file_.close() && whole;
  if (record_ != nullptr) {
    if (!whole) record_->tailLost = true;
    record_->unchanged = !file_.changed();
  }
  record_ = nullptr;
  flushAt_ = kNever;
}

void OutputSink::release() {
  if (capture_ != nullptr) {
    giveBack();
    return;
  }
  releaseWith({});
}

}  // namespace morv
