#include "textdb/item_catalog.h"

#include <functional>
#include <stdexcept>
#include <utility>

namespace morv::textdb {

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
}

bool ItemCatalog::has(std::string_view name) const {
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

void SharedItemCatalog::settle(std::vector<std::string> outputNames) {
  catalog_.assign(std::move(outputNames));
  publish();
}

void SharedItemCatalog::abandon() {
  if (!settled_.load(std::memory_order_acquire)) publish();
}

void SharedItemCatalog::publish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    settled_.store(true, std::memory_order_release);
  }
  changed_.notify_all();
}

void SharedItemCatalog::offer(TaskRunner& runner, std::vector<Task*> tasks) {
  std::lock_guard<std::mutex> lock(mutex_);
  runner_ = &runner;
  offered_ = std::move(tasks);
  unclaimed_ = offered_.size();
}

void SharedItemCatalog::withdrawOffer() {
  std::unique_lock<std::mutex> lock(mutex_);
  offered_.clear();
  unclaimed_ = 0;
  changed_.wait(lock, [&] { return helping_ == 0; });
}

const ItemNames& SharedItemCatalog::awaitNames() const {
  if (!settled_.load(std::memory_order_acquire)) waitUntilSettled();
  return catalog_;
}

void SharedItemCatalog::waitUntilSettled() const {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!settled_.load(std::memory_order_acquire)) {
    if (!runOffered(lock)) changed_.wait(lock);
  }
}

void SharedItemCatalog::help() const {
  std::unique_lock<std::mutex> lock(mutex_);
  while (runOffered(lock)) {
  }
}

bool SharedItemCatalog::runOffered(std::unique_lock<std::mutex>& lock) const {
  if (unclaimed_ == 0) return false;
  // From the last: the workers take the tasks from the first, and so does the stage, which waits for
  // them in order. Once the last is started, every one is, and waiting for it loses nothing.
  Task& task = *offered_[--unclaimed_];
  ++helping_;
  lock.unlock();
  const auto helped = [&] {
    lock.lock();
    --helping_;
    changed_.notify_all();
  };
  try {
    runner_->wait(task);  // run here unless a worker has started it
  } catch (...) {
    helped();
    throw;
  }
  helped();
  return true;
}

}  // namespace morv::textdb
