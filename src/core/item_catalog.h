// The names under which items.txt lists its items, kept for the events that refer to items.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace morv {

class ItemCatalog {
 public:
  ItemCatalog() = default;
  // The index holds views of the names, so a copy would point into its original.
  ItemCatalog(const ItemCatalog&) = delete;
  ItemCatalog& operator=(const ItemCatalog&) = delete;

  // Replaces the catalog with the final output names, in catalog order; readers waiting for the
  // catalog go on.
  void assign(std::vector<std::string> outputNames);
  // True when some item has exactly this output name. Waits while the catalog is expected.
  bool exists(std::string_view name) const {
    if (!ready_.load(std::memory_order_acquire)) waitUntilReady();
    return contains(name);
  }
  const std::vector<std::string>& names() const { return names_; }

  // For a catalog filled on one thread while levels are converted on others: from now on exists()
  // waits until assign() or abandon() is called.
  void expect() { ready_.store(false, std::memory_order_relaxed); }
  // The items were not converted to the end: readers waiting for the catalog go on with an empty
  // one (what they convert is not kept then).
  void abandon();

 private:
  void waitUntilReady() const;
  void publish();
  static uint32_t hashOf(std::string_view name);
  bool contains(std::string_view name) const;
  // Whether the used slot `entry` is that of `name`, whose hash is `hash`.
  bool holds(uint64_t entry, uint32_t hash, std::string_view name) const;

  std::vector<std::string> names_;
  // The names by their hash, in a table of open addressing over twice as many slots as names: each
  // used slot holds the name's hash in its high half and the position in names_ plus one of the
  // first item of that name in the low half; 0 is a free slot. One allocation for the whole catalog.
  std::vector<uint64_t> index_;
  std::atomic<bool> ready_{true};
  mutable std::mutex mutex_;
  mutable std::condition_variable readyChanged_;
};

}  // namespace morv
