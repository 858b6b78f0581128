#include "core/file_writer.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace morv {

FileWriter& FileWriter::operator=(FileWriter&& other) noexcept {
  if (this == &other) return *this;
  release();
  file_ = std::exchange(other.file_, nullptr);
  path_ = std::move(other.path_);
  comparing_ = std::exchange(other.comparing_, false);
  cut_ = std::exchange(other.cut_, false);
  changed_ = other.changed_;
  written_ = other.written_;
  block_ = std::move(other.block_);
  return *this;
}

bool FileWriter::open(const std::string& path, Mode mode) {
  close();
  changed_ = false;
  written_ = 0;
  if (mode == Mode::kOverSame) {
    // Only a regular file is read back: a pipe of the output's name would wait for a writer.
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) {
      file_ = std::fopen(path.c_str(), "r+b");
      if (file_ != nullptr) {
        path_ = path;
        comparing_ = true;
        cut_ = true;
        if (!block_) block_ = std::make_unique<char[]>(kBlock);
        return true;
      }
    }
  }
  file_ = std::fopen(path.c_str(), "wb");
  changed_ = file_ != nullptr;
  return file_ != nullptr;
}

bool FileWriter::write(const char* data, size_t size) {
  while (comparing_ && size > 0) {
    const size_t wanted = std::min(size, kBlock);
    const size_t got = std::fread(block_.get(), 1, wanted, file_);
    if (got < wanted && std::ferror(file_)) return false;
    size_t same = got;
    if (std::memcmp(data, block_.get(), got) != 0)
      same = static_cast<size_t>(std::mismatch(data, data + got, block_.get()).first - data);
    if (same == wanted) {
      data += wanted;
      size -= wanted;
      written_ += wanted;
      continue;
    }
    // The file differs from here on (or ends here): the rest is written over it from this byte. The
    // step back is within one block, whatever the file's size.
    if (std::fseek(file_, static_cast<long>(same) - static_cast<long>(got), SEEK_CUR) != 0) return false;
    comparing_ = false;
    changed_ = true;
    data += same;
    size -= same;
    written_ += same;
  }
  return writeThrough(data, size);
}

bool FileWriter::writeThrough(const char* data, size_t size) {
  if (size == 0) return true;
  written_ += size;
  return std::fwrite(data, 1, size, file_) == size;
}

bool FileWriter::close() {
  if (file_ == nullptr) return true;
  // A file whose every byte was the same is left as it is, unless it holds more than the new bytes.
  const bool longer = comparing_ && std::fgetc(file_) != EOF;
  const bool unchanged = comparing_ && !longer;
  bool whole = std::fclose(file_) == 0;
  file_ = nullptr;
  comparing_ = false;
  if (cut_ && !unchanged) {
    changed_ = true;
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path_, error);
    if (!error && size > written_) std::filesystem::resize_file(path_, written_, error);
    if (error) whole = false;
  }
  cut_ = false;
  return whole;
}

}  // namespace morv
