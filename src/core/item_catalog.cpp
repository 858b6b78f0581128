#include "core/item_catalog.h"

namespace morv {

void ItemCatalog::assign(std::vector<std::string> outputNames) {
  index_.clear();
  names_ = std::move(outputNames);
  index_.reserve(names_.size());
  for (const std::string& name : names_) index_.insert(name);
  publish();
}

void ItemCatalog::abandon() {
  if (!ready_.load(std::memory_order_acquire)) publish();
}

void ItemCatalog::publish() {
  {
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
