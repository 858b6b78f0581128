#include "core/output.h"

namespace morv {

bool OutputSink::open(const std::string& path) {
  close();
  buffer_.clear();
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ != nullptr) buffer_.reserve(kFlushAt + 4096);
  return file_ != nullptr;
}

void OutputSink::writeText(std::string_view bytes) {
  for (size_t end; (end = bytes.find('\n')) != std::string_view::npos; bytes.remove_prefix(end + 1)) {
    append(bytes.substr(0, end));
    append("\r\n");
  }
  append(bytes);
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
