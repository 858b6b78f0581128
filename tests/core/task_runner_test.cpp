#include "core/task_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace morv {
namespace {

// A flag one thread raises and others wait for.
class Flag {
 public:
  void raise() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      raised_ = true;
    }
    changed_.notify_all();
  }
  void wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return raised_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool raised_ = false;
};

TEST(TaskRunner, OneWorkerRunsTheTasksInTheOrderHanded) {
  TaskRunner runner(1);
  ASSERT_EQ(runner.threads(), 1u);
  std::string order;  // written by the one worker only
  Flag last;
  std::vector<Task> tasks(6);
  for (size_t i = 0; i < tasks.size(); ++i) {
    runner.post(tasks[i], [&, i] {
      order += static_cast<char>('a' + i);
      if (i + 1 == tasks.size()) last.raise();
    });
  }
  last.wait();  // not wait(): that would run a task the worker has not come to on this thread
  for (Task& task : tasks) runner.wait(task);
  for (const Task& task : tasks) EXPECT_TRUE(task.done());
  EXPECT_EQ(order, "abcdef");
}

TEST(TaskRunner, WithoutWorkersEachTaskRunsWhereItIsWaitedFor) {
  TaskRunner runner(0);
  EXPECT_EQ(runner.threads(), 0u);
  const std::thread::id self = std::this_thread::get_id();
  std::vector<std::thread::id> ranOn;
  std::string order;
  Task first, second, never;
  runner.post(first, [&] { order += '1', ranOn.push_back(std::this_thread::get_id()); });
  runner.post(second, [&] { order += '2', ranOn.push_back(std::this_thread::get_id()); });
  runner.post(never, [&] { order += 'x'; });
  EXPECT_TRUE(order.empty());  // handing runs nothing
  runner.wait(second);
  runner.wait(first);
  EXPECT_EQ(order, "21");  // in the order waited for
  EXPECT_EQ(ranOn, (std::vector<std::thread::id>{self, self}));
  EXPECT_TRUE(runner.withdraw(never));
  EXPECT_FALSE(never.done());
  runner.wait(never);  // taken back: as if never handed
  EXPECT_EQ(order, "21");
}

TEST(TaskRunner, WaitRethrowsWhatTheTaskThrewOnce) {
  for (int threads : {0, 2}) {
    SCOPED_TRACE(threads);
    TaskRunner runner(threads);
    Task task;
    runner.post(task, [] { throw std::runtime_error("lost"); });
    EXPECT_THROW(runner.wait(task), std::runtime_error);
    EXPECT_TRUE(task.done());
    EXPECT_NO_THROW(runner.wait(task));
    // Handed again, the task runs again.
    bool ran = false;
    runner.post(task, [&] { ran = true; });
    runner.wait(task);
    EXPECT_TRUE(ran);
  }
}

TEST(TaskRunner, NoMoreTasksRunAtOnceThanItsWorkers) {
  TaskRunner runner(3);
  ASSERT_EQ(runner.threads(), 3u);
  std::atomic<int> running{0};
  std::atomic<int> most{0};
  std::vector<Task> tasks(24);
  for (Task& task : tasks) {
    runner.post(task, [&] {
      const int now = ++running;
      for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      --running;
    });
  }
  // Waited for from the last: the workers take the others before this thread gets to them.
  for (size_t i = tasks.size(); i-- > 0;) runner.wait(tasks[i]);
  EXPECT_LE(most.load(), 3 + 1);  // the waiting thread may run one task itself
  EXPECT_GE(most.load(), 2);
}

// The shape of the run's waits: a stage that hands tasks of its own and waits for them, and tasks
// handed after it (and before its own) that wait for its result, filling every worker. The stage's
// tasks are run where it waits for them, so the run ends.
TEST(TaskRunner, AStageWaitingForItsOwnTasksBehindOthersThatWaitForItEnds) {
  for (int threads : {0, 1, 2, 4}) {
    SCOPED_TRACE(threads);
    TaskRunner runner(threads);
    Flag catalog;
    Flag stageStarted;
    std::vector<Task> slices(3);
    std::atomic<int> read{0};
    Task stage;
    runner.post(stage, [&] {
      stageStarted.raise();
      for (Task& slice : slices) runner.post(slice, [&] { ++read; });
      for (Task& slice : slices) runner.wait(slice);
      catalog.raise();
    });
    if (threads > 0) stageStarted.wait();  // the stage holds a worker before the levels come
    std::vector<Task> levels(6);
    std::atomic<int> converted{0};
    for (Task& level : levels) {
      runner.post(level, [&] {
        catalog.wait();
        ++converted;
      });
    }
    runner.wait(stage);
    for (Task& level : levels) runner.wait(level);
    EXPECT_EQ(read.load(), 3);
    EXPECT_EQ(converted.load(), 6);
  }
}

TEST(TaskRunner, ATaskTakenBackOrGoneNeverRunsAndOneRunningIsWaitedFor) {
  TaskRunner runner(1);
  Flag started, release;
  Task blocking;
  runner.post(blocking, [&] {
    started.raise();
    release.wait();
  });
  started.wait();
  bool ran = false;
  Task queued;
  runner.post(queued, [&] { ran = true; });
  EXPECT_TRUE(runner.withdraw(queued));
  {
    Task dropped;
    runner.post(dropped, [&] { ran = true; });
  }  // gone before a worker took it
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release.raise();
  });
  EXPECT_FALSE(runner.withdraw(blocking));  // running: waited for to its end
  EXPECT_TRUE(blocking.done());
  releaser.join();
  EXPECT_FALSE(ran);
}

TEST(TaskRunner, ARunnerGoneBeforeItsQueuedTasksLeavesThemUnrun) {
  Flag started, release;
  Task blocking, queued;  // outlive the runner: one done, one left as if never handed
  bool ran = false;
  std::thread releaser;
  {
    TaskRunner runner(1);
    runner.post(blocking, [&] {
      started.raise();
      release.wait();
    });
    started.wait();
    runner.post(queued, [&] { ran = true; });
    // Released once the runner is going: its one worker is still busy when it lets the queue go.
    releaser = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      release.raise();
    });
  }
  releaser.join();
  EXPECT_TRUE(blocking.done());
  EXPECT_FALSE(queued.done());
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace morv
