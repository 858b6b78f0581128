#include "core/input_bytes.h"

#include <utility>

namespace morv {

InputBytes::InputBytes(std::string bytes) : bytes_(std::move(bytes)) {
  point();
}

InputBytes::InputBytes(std::unique_ptr<Mapping> mapping) : mapping_(std::move(mapping)) {
  point();
}

InputBytes::InputBytes(InputBytes&& other) noexcept
    : bytes_(std::move(other.bytes_)), mapping_(std::move(other.mapping_)) {
  point();
  other.clear();
}

InputBytes& InputBytes::operator=(InputBytes&& other) noexcept {
  if (this != &other) {
    bytes_ = std::move(other.bytes_);
    mapping_ = std::move(other.mapping_);
    point();
    other.clear();
  }
  return *this;
}

InputBytes::~InputBytes() = default;

void InputBytes::clear() {
  mapping_.reset();
  std::string().swap(bytes_);
  point();
}

// A moved string may keep its bytes inside itself, so the pointer is taken again after every move.
void InputBytes::point() {
  if (mapping_ != nullptr) {
    data_ = mapping_->data();
    size_ = mapping_->size();
  } else {
    data_ = bytes_.data();
    size_ = bytes_.size();
  }
}

}  // namespace morv
