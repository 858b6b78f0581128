#include "levels/level_scheduler.h"

#include "core/capture.h"
#include "core/output.h"
#include "events/level_state.h"
#include "levels/level_file.h"
#include "levels/reference_checks.h"

namespace morv::levels {

bool LevelSource::next(json::Cursor& level) {
  // As forEachElement steps: quiet before the step, so the end of the array is an ordinary end.
  walker_.setQuiet();
  if (!walker_.next()) return false;
  walker_.enterElement();
  level = walker_.copy();
  level.setQuiet();
  walker_.leave();
  return true;
}

// One level converted aside: the level's cursor, what its conversion did, kept until its turn, and
// the entry points it recorded. The buffers stay allocated from one level to the next.
struct SideBySide::Slot {
  json::Cursor level;
  json::NodeId fed = json::kNoNode;  // the level's node, when the parse fed it
  Capture capture;
  RunOutputs outputs;
  bool done = false;
  bool walkStopped = false;  // the walk of the levels stopped at this slot's element

  explicit Slot(const json::Tree& document) : level(document, nullptr) {}
};

// A task converting levels, with the level state and the buffer of the files it lays out, kept
// from one task to the next.
struct SideBySide::Worker {
  LevelState state;
  std::string layout;
  bool posted = false;  // the task was handed to the runner at least once
  Task task;            // destroyed first: it runs on the state and the buffer
};

namespace {

TaskRunner* runnerOf(const Context& context) {
  TaskRunner* const runner = context.inputs.runner;
  return runner != nullptr && runner->threads() > 0 ? runner : nullptr;
}

}  // namespace

SideBySide::SideBySide(const Context& context, const json::Cursor& levels, int jobs)
    : inputs_(context.inputs), reportLog_(levels.reportLog()), source_(levels), runner_(runnerOf(context)) {
  start(levels.document(), jobs, true);
}

// The levels' tasks are handed to the runner as the levels come.
SideBySide::SideBySide(const Context& context, const json::Document& document, json::NodeId levels,
                       OutputSink* reportLog, int jobs)
    : inputs_(context.inputs),
      reportLog_(reportLog),
      fedFrom_(&document),
      firstFed_(levels + 1),
      runner_(runnerOf(context)) {
  start(document, jobs, false);
}

void SideBySide::start(const json::Tree& document, int jobs, bool post) {
  const size_t tasks = jobs < 1 ? 1 : static_cast<size_t>(jobs);
  // Twice as many slots as tasks converting and one level being handed on, and a task handed to
  // the runner again once half of them are free.
  for (size_t i = 0; i < 2 * (tasks + 1); ++i) slots_.push_back(std::make_unique<Slot>(document));
  wakeAt_ = tasks + 1;
  if (runner_ == nullptr) return;
  for (size_t i = 0; i < tasks; ++i) workers_.push_back(std::make_unique<Worker>());
  if (!post) return;
  try {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::unique_ptr<Worker>& worker : workers_) {
      runner_->post(worker->task, [this, at = worker.get()] { work(*at); });
      worker->posted = true;
      ++running_;
    }
  } catch (...) {
    stop();
    throw;
  }
}

SideBySide::~SideBySide() {
  stop();
}

void SideBySide::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    // A level that waits for its turn with much of its file held stops waiting.
    for (const std::unique_ptr<Slot>& slot : slots_) slot->capture.cancel();
  }
  for (const std::unique_ptr<Worker>& worker : workers_) runner_->withdraw(worker->task);
}

void SideBySide::fed(json::NodeId level) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (level != firstFed_ + fedCount_) return;  // not the next element: never so
  ++fedCount_;
  if (runner_ != nullptr) postWorker();
}

void SideBySide::fedAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  fedEnded_ = true;
  if (handOnWaiting_) levelDone_.notify_one();
}

void SideBySide::drop() {
  std::lock_guard<std::mutex> lock(mutex_);
  stopping_ = true;
  for (const std::unique_ptr<Slot>& slot : slots_) slot->capture.cancel();
}

SideBySide::Slot* SideBySide::take() {
  if (stopping_ || ended_ || taken_ >= handedOn_ + slots_.size()) return nullptr;
  // A level the parse has not read yet is taken once it has.
  if (fedFrom_ != nullptr && taken_ == fedCount_ && !fedEnded_) return nullptr;
  const size_t i = taken_++;
  Slot* slot = slots_[i % slots_.size()].get();
  slot->capture.clear();
  slot->outputs.levelEntryPoints.clear();
  slot->outputs.counts = ConversionCounts{};
  if (fedFrom_ != nullptr) {
    if (i < fedCount_) {
      slot->fed = firstFed_ + static_cast<json::NodeId>(i);
      return slot;
    }
    ended_ = true;
    count_ = i;
    if (handOnWaiting_) levelDone_.notify_one();
    return nullptr;
  }
  // The levels are taken from the source one after the other, as the walk one by one takes them;
  // an element that stops the walk is the last "level", handed on as a stop.
  bool more = false;
  try {
    more = source_->next(slot->level);
  } catch (...) {
    slot->capture.stopWith(std::current_exception());
    slot->walkStopped = true;
    slot->done = true;
    ended_ = true;
    count_ = i + 1;
    if (handOnWaiting_) levelDone_.notify_one();
    return nullptr;
  }
  if (!more) {
    ended_ = true;
    count_ = i;
    if (handOnWaiting_) levelDone_.notify_one();
    return nullptr;
  }
  return slot;
}

void SideBySide::postWorker() {
  if (running_ == workers_.size() || stopping_ || ended_ || taken_ + wakeAt_ > handedOn_ + slots_.size())
    return;
  if (fedFrom_ != nullptr && taken_ == fedCount_) return;  // nothing to take yet
  for (const std::unique_ptr<Worker>& worker : workers_) {
    // A task whose work has ended may not be done yet for the runner: the next hand-on finds it so.
    if (worker->posted && !worker->task.done()) continue;
    runner_->post(worker->task, [this, at = worker.get()] { work(*at); });
    worker->posted = true;
    ++running_;
    return;
  }
}

void SideBySide::convert(Slot& slot, LevelState& state, std::string& layout) {
  Capture& capture = slot.capture;
  Console console(capture);
  capture.countsIn(slot.outputs);
  capture.layOutIn(&layout);
  try {
    // Its reports are kept as reports, marked as logged when the run logs them.
    slot.level.redirectReports(console, reportLog_);
    Context context(console, inputs_, slot.outputs, state);
    context.capture = &capture;
    if (slot.fed != json::kNoNode) {
      convertLevelFile(context, slot.level, *fedFrom_, slot.fed);
    } else {
      convertLevelFile(context, slot.level);
    }
  } catch (...) {
    capture.stopWith(std::current_exception());
  }
  capture.layOutIn(nullptr);
  capture.ended(console.place(), slot.outputs.counts);
  if (source_) source_->done(slot.level);
}

void SideBySide::work(Worker& worker) {
  std::unique_lock<std::mutex> lock(mutex_);
  try {
    // One hold of the lock per level: the level just converted is marked done where the next one is
    // taken.
    while (Slot* slot = take()) {
      lock.unlock();
      convert(*slot, worker.state, worker.layout);
      lock.lock();
      slot->done = true;
      if (handOnWaiting_) levelDone_.notify_one();
    }
  } catch (...) {
    if (!lock.owns_lock()) lock.lock();
    if (!failure_) failure_ = std::current_exception();
    stopping_ = true;
    levelDone_.notify_one();
  }
  --running_;
}

void SideBySide::handOn(Context& context, OutputSink* reportLog, ReferenceChecks* checks) {
  OutputSink file(OutputSink::Mode::kBinary);  // every level file is written through it
  for (size_t i = 0;; ++i) {
    Slot& slot = *slots_[i % slots_.size()];
    bool here = false;
    {
      // One hold of the lock per level: the slot of the level handed on last is freed where this
      // one is waited for.
      std::unique_lock<std::mutex> lock(mutex_);
      if (i > 0) {
        slots_[(i - 1) % slots_.size()]->done = false;
        handedOn_ = i;
        if (runner_ != nullptr) postWorker();
      }
      if (failure_) std::rethrow_exception(failure_);
      if (taken_ == i) {
        // No task has taken the level: it is converted here, with its turn at once, so that it
        // writes straight to the run.
        here = take() != nullptr;
        if (here) slot.capture.grantTurn(context, reportLog);
      } else if (!slot.done) {
        // Its turn: a level still being converted goes on on the run's outputs from its next file
        // step on, instead of holding the rest of its file.
        slot.capture.grantTurn(context, reportLog);
      }
      if (!here) {
        handOnWaiting_ = true;
        levelDone_.wait(lock, [&] { return slot.done || failure_ || (ended_ && i >= count_); });
        handOnWaiting_ = false;
        if (failure_) std::rethrow_exception(failure_);
        if (!slot.done) return;
      }
    }
    if (here) convert(slot, context.level, layout_);
    // The stop of the walk itself (an element that is no level) ends the run in any case.
    if (slot.walkStopped) replay(context, reportLog, slot.capture, file);
    replaySlot(context, reportLog, slot, file, checks);
  }
}

void SideBySide::replaySlot(Context& context, OutputSink* reportLog, Slot& slot, OutputSink& file,
                            ReferenceChecks* checks) {
  const auto addEntryPoints = [&] {
    for (LevelEntryPoints& points : slot.outputs.levelEntryPoints)
      context.outputs.levelEntryPoints.push_back(std::move(points));
    slot.outputs.levelEntryPoints.clear();
  };
  try {
    replay(context, reportLog, slot.capture, file);
  } catch (...) {
    addEntryPoints();
    levelStopped(context, slot.outputs.references, checks);
    return;
  }
  addEntryPoints();
  levelHandedOn(context, slot.outputs.references, checks);
}

}  // namespace morv::levels
