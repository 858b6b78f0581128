// The names under which items.txt lists its items, kept for the parts of the run that refer to
// items, and the items stage's promise of them to the parts converted beside it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/item_names.h"
#include "core/task_runner.h"

namespace morv::textdb {

// The final output names in catalog order, with an index to look them up by.
class ItemCatalog final : public ItemNames {
 public:
  ItemCatalog() = default;
  // The index holds views of the names, so a copy would point into its original.
  ItemCatalog(const ItemCatalog&) = delete;
  ItemCatalog& operator=(const ItemCatalog&) = delete;

  // Replaces the catalog with the final output names, in catalog order.
  void assign(std::vector<std::string> outputNames);
  bool has(std::string_view name) const override;
  const std::vector<std::string>& names() const { return names_; }

 private:
  static uint32_t hashOf(std::string_view name);
  // Whether the used slot `entry` is that of `name`, whose hash is `hash`.
  bool holds(uint64_t entry, uint32_t hash, std::string_view name) const;

  std::vector<std::string> names_;
  // The names by their hash, in a table of open addressing over twice as many slots as names: each
  // used slot holds the name's hash in its high half and the position in names_ plus one of the
  // first item of that name in the low half; 0 is a free slot. One allocation for the whole catalog.
  std::vector<uint64_t> index_;
};

// The catalog as the items stage gives it to the rest of the run. Settled at once when nothing is
// converted beside the stage; with more than one job it is expected from the start of the run, and
// a part that asks for the names before the stage has settled them waits for them. While it waits,
// it reads what the stage has offered: the slices of items that no worker has started (the parts
// waiting for the names hold workers that would read them otherwise).
class SharedItemCatalog final : public ItemNamesSource {
 public:
  SharedItemCatalog() = default;
  SharedItemCatalog(const SharedItemCatalog&) = delete;
  SharedItemCatalog& operator=(const SharedItemCatalog&) = delete;

  // From now on awaitNames() waits until settle() or abandon().
  void expect() { settled_.store(false, std::memory_order_relaxed); }
  // The final names: those waiting for them go on.
  void settle(std::vector<std::string> outputNames);
  // The stage ended without settling them: those waiting go on with an empty catalog (the run
  // stops before what they convert is handed on).
  void abandon();

  // Tasks of the stage handed to `runner` that a part waiting for the names may run in its place
  // (TaskRunner::wait); their work throws nothing, keeping what stops it in its capture.
  void offer(TaskRunner& runner, std::vector<Task*> tasks);
  // Takes the offer back; returns once no waiting part runs one of its tasks any more.
  void withdrawOffer();
  // Runs here the offered tasks no waiting part has taken, as a part waiting for the names does, and
  // returns once none is left, settled or not: for a thread about to wait for the stage itself.
  void help() const;

  const ItemNames& awaitNames() const override;
  const ItemCatalog& catalog() const { return catalog_; }

 private:
  void publish();
  void waitUntilSettled() const;
  // Under the lock: runs an offered task no waiting part has taken (unlocking meanwhile); false when
  // there is none.
  bool runOffered(std::unique_lock<std::mutex>& lock) const;

  ItemCatalog catalog_;
  std::atomic<bool> settled_{true};
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;  // settled, or a helper is done with a task
  TaskRunner* runner_ = nullptr;
  std::vector<Task*> offered_;
  mutable size_t unclaimed_ = 0;  // the first offered tasks, which no waiting part has taken
  mutable int helping_ = 0;       // waiting parts running an offered task
};

}  // namespace morv::textdb
