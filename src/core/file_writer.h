// The file an output sink hands its blocks to. Made anew, it is created (or truncated) and takes
// every byte, as fopen's "wb" gives it. Made over what is there (the runs of --watch), the bytes it
// is handed are compared block by block with those the file already holds, and written only from the
// first that differs, the file then cut where the new bytes end: a file whose bytes are the same is
// not touched at all and keeps its times, so that the engine and version control see only the files
// that changed. Either way it holds one block of the file at most, whatever the file's size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace morv {

class FileWriter {
 public:
  enum class Mode : uint8_t {
    kAnew,      // created or truncated, then written
    kOverSame,  // compared with the bytes there, written from the first that differs
  };

  FileWriter() = default;
  ~FileWriter() { release(); }
  FileWriter(FileWriter&& other) noexcept { *this = std::move(other); }
  FileWriter& operator=(FileWriter&& other) noexcept;
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Opens the file at `path`; false when it cannot be created, with errno set. Over what is there,
  // a file that is not there (or not a regular file, or not readable) is created as anew.
  bool open(const std::string& path, Mode mode);
  bool isOpen() const { return file_ != nullptr; }
  // Hands the file `size` bytes; false when it did not take them all (or could not be read back).
  bool write(const char* data, size_t size);
  // Closes the file, cutting it where its bytes end; false when any of that failed. Nothing happens
  // without a file.
  bool close();
  // Closes it as close() does, without a word of what failed: what a run that stopped leaves.
  void release() { close(); }
  // Whether the file closed last had bytes other than those it held before: always for a file made
  // anew, for one made over what is there only when a byte or its size changed.
  bool changed() const { return changed_; }

  // The bytes compared at once.
  static constexpr size_t kBlock = size_t{1} << 16;

 private:
  bool writeThrough(const char* data, size_t size);

  std::FILE* file_ = nullptr;
  std::string path_;
  bool comparing_ = false;  // every byte so far is the one the file holds
  bool cut_ = false;        // the file is to be cut where its new bytes end
  bool changed_ = false;
  uint64_t written_ = 0;           // the bytes handed to it so far
  std::unique_ptr<char[]> block_;  // the file's bytes read back, kept from one file to the next
};

}  // namespace morv
