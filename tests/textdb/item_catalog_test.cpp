// The catalog of the names items.txt lists: a name is there exactly as written, among few names or
// many, and nothing is there in an empty catalog or one replaced by another; many items of one name
// cost no more than many names.
#include "textdb/item_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/task_runner.h"

#include "support/cpu_time.h"

namespace morv::textdb {
namespace {

TEST(ItemCatalogTest, ANameIsThereExactlyAsWritten) {
  ItemCatalog catalog;
  EXPECT_FALSE(catalog.has(""));
  EXPECT_FALSE(catalog.has("Arrow"));

  std::vector<std::string> names;
  for (int i = 0; i < 5000; ++i)
    names.push_back(i % 3 == 0 ? "Arrow|" + std::to_string(i) : "Bolt " + std::to_string(i));
  names.push_back("");
  names.push_back("Arrow|0");  // a name held twice
  catalog.assign(names);
  EXPECT_EQ(catalog.names(), names);
  for (const std::string& name : names) EXPECT_TRUE(catalog.has(name)) << name;
  for (const char* absent : {"Arrow", "Arrow|1", "arrow|0", "Arrow|0 ", "Bolt 0", "Bolt 5000", "|"})
    EXPECT_FALSE(catalog.has(absent)) << absent;

  catalog.assign({"Shield"});
  EXPECT_TRUE(catalog.has("Shield"));
  EXPECT_FALSE(catalog.has("Arrow|0"));
  EXPECT_FALSE(catalog.has(""));
}

// A million items without a name or an id are all named "|" (the pairs of namesakes take their empty
// ids), and a million of one real name likewise share a few names. The catalog holds each name once:
// filling it takes about as long as sorting the names once, where a slot for every item in one run
// of slots took over a thousand times as long (2.8 s for 100000 items, 249 s for a million). The
// yardstick is measured on the same names in the same run, so a slow build or a busy machine changes
// both alike; the best of three runs of each keeps the pauses out.
TEST(ItemCatalogTest, AMillionNamesakesTakeAboutAsLongAsSortingThem) {
  constexpr size_t kCount = 1000000;
  std::vector<std::string> names;
  names.reserve(kCount);
  for (size_t i = 0; i < kCount; ++i) names.push_back(i % 4 == 3 ? "Long Sword|12" : "|");
  double fill = 1e9;
  double sort = 1e9;
  for (int run = 0; run < 3; ++run) {
    std::vector<std::string> sorted = names;
    sort = std::min(sort,
                    morv::testing::threadCpuSeconds([&sorted] { std::sort(sorted.begin(), sorted.end()); }));
    ItemCatalog catalog;
    fill = std::min(fill, morv::testing::threadCpuSeconds([&] { catalog.assign(names); }));
    EXPECT_TRUE(catalog.has("|"));
    EXPECT_TRUE(catalog.has("Long Sword|12"));
    EXPECT_FALSE(catalog.has("Long Sword|"));
    EXPECT_EQ(catalog.names().size(), kCount);
  }
  std::printf("sort %.4f s, catalog %.4f s, %.1f times as long\n", sort, fill, fill / sort);
  EXPECT_LT(fill, 10 * sort);
}

// The catalog shared with the levels converted beside the items stage: a part that asks for the
// names before they are settled waits for them, and runs meanwhile the tasks the stage offered
// that no worker has started; the stage takes its offer back only once no waiting part runs one.
TEST(SharedItemCatalog, APartWaitingForTheNamesRunsTheOfferedTasksNoWorkerStarted) {
  TaskRunner runner(0);  // no worker: only the waiting part runs the tasks
  SharedItemCatalog catalog;
  catalog.expect();
  std::vector<Task> slices(3);
  std::vector<Task*> offered;
  std::mutex mutex;
  std::condition_variable ran;
  std::vector<std::thread::id> ranOn;
  for (Task& slice : slices) {
    runner.post(slice, [&] {
      std::lock_guard<std::mutex> lock(mutex);
      ranOn.push_back(std::this_thread::get_id());
      ran.notify_all();
    });
    offered.push_back(&slice);
  }
  catalog.offer(runner, offered);
  std::thread::id waiter;
  bool found = false;
  std::thread level([&] {
    waiter = std::this_thread::get_id();
    found = catalog.awaitNames().has("Sword|2");
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    ran.wait(lock, [&] { return ranOn.size() == slices.size(); });
  }
  for (Task& slice : slices) runner.wait(slice);  // run already: nothing runs here
  catalog.withdrawOffer();
  catalog.settle({"Sword|1", "Sword|2"});
  level.join();
  EXPECT_TRUE(found);
  EXPECT_EQ(ranOn, std::vector<std::thread::id>(slices.size(), waiter));
}

// Without the stage (a run that stopped first), the names are abandoned: the parts waiting go on
// with none. One asking afterwards, or of a catalog never expected, does not wait.
TEST(SharedItemCatalog, AbandonedNamesLetTheWaitingPartsGoOnWithNone) {
  SharedItemCatalog catalog;
  catalog.expect();
  std::atomic<int> gone{0};
  std::vector<std::thread> levels;
  for (int i = 0; i < 3; ++i) {
    levels.emplace_back([&] {
      if (!catalog.awaitNames().has("Sword")) ++gone;
    });
  }
  catalog.abandon();
  for (std::thread& level : levels) level.join();
  EXPECT_EQ(gone.load(), 3);
  EXPECT_FALSE(catalog.awaitNames().has("Sword"));
  catalog.settle({"Sword"});  // settled after all, as one by one
  EXPECT_TRUE(catalog.awaitNames().has("Sword"));
  SharedItemCatalog never;
  EXPECT_FALSE(never.awaitNames().has("Sword"));
}

}  // namespace
}  // namespace morv::textdb
