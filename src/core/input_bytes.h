// The design file's bytes, read-only for as long as the run reads them: either read into memory or
// a mapping of the file that the platform layer made. A mapping costs no copy, and the pages of a
// part read for the last time can be given back to the system: they come again from the file if
// they are read once more.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace morv {

class InputBytes {
 public:
  // A file mapped into memory by the platform layer, unmapped when destroyed.
  class Mapping {
   public:
    virtual ~Mapping() = default;
    virtual const char* data() const = 0;
    virtual size_t size() const = 0;
    // Gives back the memory of the pages from the one that holds `begin` to the one before that
    // which holds `end`; their bytes stay what they were.
    virtual void forget(size_t begin, size_t end) const = 0;
    // Whether a read found the file shorter than when it was mapped (another program cut it short
    // meanwhile); the bytes past its new end then read as zeros instead of ending the process.
    virtual bool cutShort() const { return false; }
    // Whether the file changed since it was mapped: cut short, or written to. A look at the file
    // itself, dearer than cutShort().
    virtual bool changed() const { return cutShort(); }
  };

  InputBytes() = default;
  // Bytes read into memory.
  explicit InputBytes(std::string bytes);
  explicit InputBytes(std::unique_ptr<Mapping> mapping);
  InputBytes(InputBytes&& other) noexcept;
  InputBytes& operator=(InputBytes&& other) noexcept;
  ~InputBytes();

  const char* data() const { return data_; }
  size_t size() const { return size_; }
  bool mapped() const { return mapping_ != nullptr; }
  // Says that [begin, end) will not be read for a while, nor what comes before it on the page
  // that holds `begin` (the parts are read and given back in the order of the file; one read again
  // has its pages come again): a mapping gives back the memory of those pages, but for the one that
  // holds `end`, which the next part begins on. So the pages of parts smaller than a page go back
  // too, once a later part is done with. Bytes read into memory stay where they are.
  void forget(size_t begin, size_t end) const {
    if (mapping_ != nullptr && begin < end) mapping_->forget(begin, end);
  }
  // Whether the mapped file was found cut short since it was mapped: what was read from it since may
  // be zeros, not the design.
  bool cutShort() const { return mapping_ != nullptr && mapping_->cutShort(); }
  // Whether the mapped file changed since it was mapped, as far as can be told: what was read from
  // it may not be the design.
  bool changed() const { return mapping_ != nullptr && mapping_->changed(); }
  // Frees the bytes or unmaps the file; the input is empty afterwards.
  void clear();

 private:
  void point();

  std::string bytes_;
  std::unique_ptr<Mapping> mapping_;
  const char* data_ = "";
  size_t size_ = 0;
};

}  // namespace morv
