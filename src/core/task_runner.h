// The one way the run's work is spread over threads: a fixed set of workers, sized by --jobs, that
// run the tasks handed to them in the order they were handed. Every part of the run that works
// beside another (the reading ahead of the design, the text databases beside the levels, the levels
// themselves, the slices the text databases are read in, the items' batches) hands its tasks to the
// run's one runner, so that no more than --jobs threads convert at once, whatever the design's
// shape, and the thread that hands the results on (the run's own) waits for each in its turn.
//
// A task is waited for by whoever handed it (or by the one that hands its result on): wait() runs
// a task that no worker has started yet on the waiting thread itself, so a runner with no worker (a
// system that gives no thread) runs every task where it is waited for, in the order waited for, and
// a task handed after the waiting one never waits for a free worker.
//
// Every wait of the run, and why none of them closes a circle:
//  1. The run's thread waits for a task in TaskRunner::wait, in the order the results are handed on:
//     each text database beside the levels in stage order (PartAside::handOn, driver/stages.cpp),
//     having granted its turn and, for the items stage, run the slices of items no worker has
//     started (as in 4); and the items' layout batches in order when it writes their records.
//  2. The run's thread waits for a level that a task has taken (levels::SideBySide::handOn); a level
//     no task has taken when its turn comes it converts itself.
//  3. A part whose capture holds much (a text database, a level, a slice of a text database) waits
//     for its turn (Capture), which the thread that hands it on grants before it waits for the part.
//     A slice of monsters or spells that has its turn writes into its stage's file, which the
//     stage's own capture holds until the stage's turn: the slice may wait there for that turn,
//     which the run's thread grants before it waits for the stage (1).
//  4. A level waits for the item names (ItemNamesSource::awaitNames), which the items stage settles
//     once it has read every item; meanwhile the level runs the slices of items the stage offered
//     and no worker has started. The items stage is handed to the runner before any level.
//  5. A text database stage waits for its slices in slice order, granting each its turn first
//     (textdb::Pieces::handOn), in TaskRunner::wait as in (1); the monsters and spells stages hand
//     a slice to the runner once the one a window before it is handed on. The items stage waits
//     for its layout batches in order too, and before it goes on, for the levels that run one of its
//     slices to be done with it (textdb::SharedItemCatalog::withdrawOffer).
//  6. A run that stops gives its parts up: their turns are cancelled and the item names abandoned
//     first, then TaskRunner::withdraw waits for the tasks still running.
//  7. The parse of the design (on the run's thread; with more than one job it hands the text
//     databases and the levels to the runner as it reads their parts, driver/stages.cpp) waits in
//     TaskRunner::wait for the stretch read ahead that it enters (json/read_ahead.h); a stretch waits
//     for nothing, and those the parse has not entered when it ends are taken back or waited for.
//     It waits for no stage: the turns of the parts begun meanwhile are granted after it, so a part
//     waiting for its turn (3) or a level for the names (4) holds only its worker, and the parse
//     reads a stretch no worker has started itself.
// Workers take the tasks in the order handed, and wait() runs a task no worker has started where it
// is waited for: so a wait for a task (1, 5) is a wait for a running one, on a worker. A running
// task waits only for its turn, granted by the thread that hands it on once everything before it is
// handed on (3); for a task it handed itself, which (1) makes a running one or runs in place; or, a
// level, for the item names (4): the items stage was taken by a worker before any level, or runs
// where the run's thread waits for it, and it waits for nothing a level holds, only for its slices,
// which wait for nothing but their turns. A slice of a stage waits for its own turn and for its
// stage's (3), never for a slice or a stage after it, and the stage's comes from the run's thread.
// The run's thread waits for levels (2) only once the stages beside them are handed on, so the
// names are settled then. Every wait ends, and the run always moves on.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace morv {

class TaskRunner;

// A piece of work handed to a runner. It stays where it is from post() until it is done or taken
// back: its destructor takes it back when it was not started, and waits for it when it runs. A task
// queued or running when its runner goes is a fault of its owner; one done or left queued when the
// runner goes holds nothing of it.
class Task {
 public:
  Task() = default;
  ~Task();
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;

  // Whether the task ran to its end (its work returned or threw) since it was last handed.
  bool done() const;

 private:
  friend class TaskRunner;
  enum class State : uint8_t { kIdle, kQueued, kRunning, kDone };

  std::function<void()> work_;
  std::exception_ptr failure_;
  // The runner it is queued in or runs on, null once it is done or taken back. State and work are
  // guarded by that runner's mutex.
  std::atomic<TaskRunner*> runner_{nullptr};
  State state_ = State::kIdle;
};

class TaskRunner {
 public:
  // Starts up to `threads` workers; fewer when the system gives fewer, none for 0.
  explicit TaskRunner(int threads);
  // Lets the workers finish the tasks they run and joins them. Tasks still queued are not run (they
  // are as if never handed), and none may be running on another thread.
  ~TaskRunner();
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;

  // The workers started: at most this many tasks run at once, beside the threads that wait.
  size_t threads() const { return workers_.size(); }

  // Hands `work` to the workers as `task`, which must not be queued or running. It starts after
  // every task handed before it, or where it is waited for.
  void post(Task& task, std::function<void()> work);
  // Returns once `task` is done, running it here when no worker has started it; rethrows what its
  // work threw. A task that was never handed is done at once.
  void wait(Task& task);
  // Takes `task` back when no worker has started it (it will not run: true); otherwise waits for
  // it, dropping what it threw (false). Used where a run stops and its tasks are given up.
  bool withdraw(Task& task);

 private:
  void work();
  void run(Task& task, std::unique_lock<std::mutex>& lock);
  bool takeQueued(Task& task);

  mutable std::mutex mutex_;
  std::condition_variable queued_;  // a task was handed, or the runner stops
  std::condition_variable ended_;   // a task is done
  std::deque<Task*> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;

  friend class Task;
};

}  // namespace morv
