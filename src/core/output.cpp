#include "core/output.h"

namespace morv {

namespace {
constexpr size_t kFlushAt = size_t{1} << 20;
}

bool OutputSink::open(const std::string& path) {
  close();
  buffer_.clear();
  file_ = std::fopen(path.c_str(), "wb");
  return file_ != nullptr;
}

void OutputSink::append(std::string_view bytes) {
  buffer_.append(bytes);
  if (file_ != nullptr && buffer_.size() >= kFlushAt) flush();
}

void OutputSink::write(std::string_view bytes) {
  if (mode_ == Mode::kBinary) {
    append(bytes);
    return;
  }
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      append(bytes.substr(start, i - start));
      append("\r\n");
      start = i + 1;
    }
  }
  append(bytes.substr(start));
}

void OutputSink::flush() {
  if (file_ == nullptr || buffer_.empty()) return;
  std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
  buffer_.clear();
}

void OutputSink::close() {
  if (file_ == nullptr) return;
  flush();
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace morv
