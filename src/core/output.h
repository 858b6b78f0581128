// Buffered output. A sink either writes to a file in large blocks or, without a file, keeps every
// byte in memory (tests read it back). Text mode turns each line end into CR LF, as the text files
// of the target engine have them on every platform. Every write, flush and close of a file is
// checked: a failure stops the run with "Cannot write output file '<name>'". A sink destroyed
// without close() (a conversion that stopped half-way) hands what it holds to the file unchecked.
// A discarding sink (a run that only checks the design) takes every byte and keeps none. For a part
// of the run done aside, a sink holds its file's bytes for a Capture instead: each block a file sink
// would hand its file is recorded there as a step. A file made over what is there (--watch) is
// written only where its bytes differ (core/file_writer.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/file_writer.h"

namespace morv {

class Capture;
class InputBytes;

// What the run knows of an output file it set out to write: whether it was created and completed.
struct OutputFile {
  enum class State : uint8_t { kWriting, kComplete, kNotCreated };
  std::string name;
  State state = State::kWriting;
  // Left at a stop with bytes that it did not all take (a full disk, a file size limit).
  bool tailLost = false;
  // Made over what was there, it already held its bytes and was left untouched.
  bool unchanged = false;
};

class OutputSink {
 public:
  enum class Mode { kBinary, kText };

  explicit OutputSink(Mode mode = Mode::kBinary) : mode_(mode) {}
  ~OutputSink() { release(); }
  OutputSink(const OutputSink&) = delete;
  OutputSink& operator=(const OutputSink&) = delete;

  // Creates (or truncates) the file; over what is there (kOverSame), writes only the bytes that
  // differ from those it holds. Gives false when it cannot be created. The messages of write
  // failures name the file by its last path component. `record`, when given, is marked complete
  // once the file is closed, and unchanged when its bytes were those it held; with `source`, the
  // bytes the file is written from, only when they had not changed then: else the close stops the
  // run with "Design file changed while it was read".
  bool open(const std::string& path, OutputFile* record = nullptr, const InputBytes* source = nullptr,
            FileWriter::Mode mode = FileWriter::Mode::kAnew);
  // Takes the bytes of a file named `name` and throws them away as they come, keeping no more in
  // memory than a file's sink does; close() marks `record` complete, as open() says.
  void discard(std::string_view name, OutputFile* record = nullptr, const InputBytes* source = nullptr);
  // Holds the file's bytes in the capture's buffer instead of writing them: each block that a file
  // sink would hand its file, and the close, become steps of the capture. The bytes stay in
  // capture.fileBytes() once the sink is closed or destroyed.
  void hold(Capture& capture);

  void write(std::string_view bytes) {
    if (mode_ == Mode::kText) {
      writeText(bytes);
      return;
    }
    append(bytes);
  }
  void put(char c) {
    if (mode_ == Mode::kText && c == '\n') {
      append("\r\n");
      return;
    }
    buffer_.push_back(c);
    if (buffer_.size() >= flushAt_) flush();
  }
  // Of a text sink: writes text whose line ends are CR LF already, as write() writes the same text
  // with LF line ends: the same bytes, handed to the file in the same blocks (each ends at the first
  // line end that fills the buffer). Text laid out on other threads is written so, unconverted.
  void writeConverted(std::string_view text);
  // Hands the buffer to the file; stops the run when the file does not take all of it.
  void flush();
  // Flushes and closes the file; stops the run when that fails. Nothing happens without a file.
  void close();
  // Hands `bytes` to the file at once, as a flush of a buffer holding them does, stopping the run
  // in the same way when the file does not take them. The buffer must be empty.
  void writeFlushed(std::string_view bytes);
  // Hands the buffer and then `bytes` to the file unchecked and closes it: what the destructor does
  // with its buffer.
  void releaseWith(std::string_view bytes);
  // Text or binary from here on.
  void setMode(Mode mode) { mode_ = mode; }
  // A held sink becomes the sink of the file that `from` has open (or discards), keeping of its
  // bytes those from `keepFrom` on, which the file has not been handed yet.
  void takeOver(OutputSink& from, size_t keepFrom);

  // The bytes of a sink without a file.
  const std::string& contents() const { return buffer_; }
  // Hands over the bytes of a sink without a file, which is then empty.
  std::string take() { return std::move(buffer_); }
  // Writes bytes that come in one block, as write() does, without copying them when nothing is
  // waiting in the buffer of a binary sink.
  void writeBlock(std::string&& bytes) {
    if (mode_ == Mode::kBinary && buffer_.empty() && capture_ == nullptr) {
      buffer_.swap(bytes);
      if (buffer_.size() >= flushAt_) flush();
      return;
    }
    write(bytes);
  }

  // The size of the blocks handed to a file.
  static constexpr size_t kFlushAt = size_t{1} << 20;

 private:
  static constexpr size_t kNever = SIZE_MAX;

  void append(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= flushAt_) flush();
  }
  void writeText(std::string_view bytes);
  // Closes the file without checking: what the destructor does.
  void release();
  // A held sink gives its bytes back to its capture and becomes a sink without a file.
  void giveBack();
  // Closes the file that did not take its bytes and stops the run.
  [[noreturn]] void failedWrite();
  // Stops the run when the bytes the file is written from changed: the file is not complete.
  void checkSource() const;

  Mode mode_;
  FileWriter file_;
  bool discarding_ = false;
  OutputFile* record_ = nullptr;
  const InputBytes* source_ = nullptr;
  Capture* capture_ = nullptr;     // the capture the sink holds the file's bytes for
  std::string* layout_ = nullptr;  // the buffer of the capture's thread it holds them in, or null
  // The buffer's size at which it is handed on: kFlushAt with a file or when discarding, a block on
  // from the last step when held, never without a file.
  size_t flushAt_ = kNever;
  std::string fileName_;
  std::string buffer_;
};

}  // namespace morv
