#include "core/task_runner.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace morv {

Task::~Task() {
  if (TaskRunner* runner = runner_.load(std::memory_order_acquire)) runner->withdraw(*this);
}

bool Task::done() const {
  TaskRunner* runner = runner_.load(std::memory_order_acquire);
  if (runner == nullptr) return state_ == State::kDone;  // set before the runner was let go
  std::lock_guard<std::mutex> lock(runner->mutex_);
  return state_ == State::kDone;
}

TaskRunner::TaskRunner(int threads) {
  const size_t wanted = threads > 0 ? static_cast<size_t>(threads) : 0;
  workers_.reserve(wanted);
  for (size_t i = 0; i < wanted; ++i) {
    try {
      workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      break;  // no more threads to be had: those started do the work, or the waiting threads do
    }
  }
}

TaskRunner::~TaskRunner() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    for (Task* task : queue_) {
      task->work_ = nullptr;
      task->state_ = Task::State::kIdle;
      task->runner_.store(nullptr, std::memory_order_release);
    }
    queue_.clear();
  }
  queued_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void TaskRunner::post(Task& task, std::function<void()> work) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    task.work_ = std::move(work);
    task.failure_ = nullptr;
    task.state_ = Task::State::kQueued;
    task.runner_.store(this, std::memory_order_release);
    queue_.push_back(&task);
  }
  queued_.notify_one();
}

bool TaskRunner::takeQueued(Task& task) {
  if (task.state_ != Task::State::kQueued) return false;
  // The queue holds a few tasks for each worker: found near its front, as tasks are waited for in
  // about the order they were handed.
  const auto at = std::find(queue_.begin(), queue_.end(), &task);
  if (at != queue_.end()) queue_.erase(at);
  return true;
}

void TaskRunner::run(Task& task, std::unique_lock<std::mutex>& lock) {
  task.state_ = Task::State::kRunning;
  std::function<void()> work = std::move(task.work_);
  lock.unlock();
  std::exception_ptr failure;
  try {
    work();
  } catch (...) {
    failure = std::current_exception();
  }
  work = nullptr;  // what the work holds goes before the task is seen done
  lock.lock();
  task.failure_ = failure;
  task.state_ = Task::State::kDone;
  task.runner_.store(nullptr, std::memory_order_release);
  ended_.notify_all();
}

void TaskRunner::wait(Task& task) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (takeQueued(task)) {
    run(task, lock);
  } else {
    ended_.wait(lock, [&] { return task.state_ != Task::State::kRunning; });
  }
  if (task.failure_) std::rethrow_exception(std::exchange(task.failure_, nullptr));
}

bool TaskRunner::withdraw(Task& task) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (takeQueued(task)) {
    task.work_ = nullptr;
    task.state_ = Task::State::kIdle;
    task.runner_.store(nullptr, std::memory_order_release);
    return true;
  }
  ended_.wait(lock, [&] { return task.state_ != Task::State::kRunning; });
  task.failure_ = nullptr;
  return false;
}

void TaskRunner::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    Task& task = *queue_.front();
    queue_.pop_front();
    run(task, lock);
  }
}

}  // namespace morv
