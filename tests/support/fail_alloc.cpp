// Loaded into the converter with LD_PRELOAD by the tests: the allocation numbered
// MORV_FAIL_ALLOCATION (counted from 1 over every thread but the main one) fails with
// std::bad_alloc, as when memory runs out in a thread converting beside the main one.
#include <unistd.h>

#include <cstdlib>
#include <new>

#include "call_number.h"

namespace {

constinit morv::testing::CallNumber allocations("MORV_FAIL_ALLOCATION");

void* allocate(std::size_t size) {
  if (gettid() != getpid() && allocations.isTheOne()) throw std::bad_alloc();
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
