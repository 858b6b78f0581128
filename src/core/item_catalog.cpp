#include "core/item_catalog.h"

#include <functional>
#include <stdexcept>

namespace morv {

uint32_t ItemCatalog::hashOf(std::string_view name) {
  const uint64_t hash = std::hash<std::string_view>()(name);  // 32 bits where size_t has 32
  return static_cast<uint32_t>(hash ^ (hash >> 32));
}

void ItemCatalog::assign(std::vector<std::string> outputNames) {
  index_.clear();
  names_ = std::move(outputNames);
  if (names_.size() >= UINT32_MAX) throw std::length_error("too many items");
  size_t size = 16;
  while (size < 2 * names_.size()) size *= 2;
  index_.assign(size, 0);
  const size_t mask = size - 1;
  for (size_t position = 0; position < names_.size(); ++position) {
    const uint32_t hash = hashOf(names_[position]);
    size_t slot = hash & mask;
    // A name held before is there already: each name takes one slot, however many items hold it,
    // so that namesakes do not pile up in one run of slots that every later one walks to its end.
    while (index_[slot] != 0 && !holds(index_[slot], hash, names_[position])) slot = (slot + 1) & mask;
    if (index_[slot] == 0) index_[slot] = (static_cast<uint64_t>(hash) << 32) | (position + 1);
  }
  publish();
}

bool ItemCatalog::contains(std::string_view name) const {
  if (index_.empty()) return false;
  const uint32_t hash = hashOf(name);
  const size_t mask = index_.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const uint64_t entry = index_[slot];
    if (entry == 0) return false;
    if (holds(entry, hash, name)) return true;
  }
}

bool ItemCatalog::holds(uint64_t entry, uint32_t hash, std::string_view name) const {
  return static_cast<uint32_t>(entry >> 32) == hash && names_[static_cast<uint32_t>(entry) - 1] == name;
}

void ItemCatalog::abandon() {
  if (!ready_.load(std::memory_order_acquire)) publish();
}

void ItemCatalog::publish() {
  {
    // Stored under the mutex, so that the notification cannot fall between a waiter's check of
    // ready_ and its sleep.
    std::lock_guard<std::mutex> lock(mutex_);
    ready_.store(true, std::memory_order_release);
  }
  readyChanged_.notify_all();
}

void ItemCatalog::waitUntilReady() const {
  std::unique_lock<std::mutex> lock(mutex_);
  readyChanged_.wait(lock, [&] { return ready_.load(std::memory_order_acquire); });
}

}  // namespace morv
