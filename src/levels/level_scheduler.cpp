#include "levels/level_scheduler.h"

#include <system_error>

#include "core/capture.h"
#include "core/output.h"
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
  Capture capture;
  RunOutputs outputs;
  bool done = false;
  bool walkStopped = false;  // the walk of the levels stopped at this slot's element

  explicit Slot(const json::Tree& document) : level(document, nullptr) {}
};

SideBySide::SideBySide(const Context& context, const json::Cursor& levels, int jobs)
    : inputs_(context.inputs), reportLog_(levels.reportLog()), source_(levels) {
  const size_t threads = jobs < 1 ? 1 : static_cast<size_t>(jobs);
  // Twice as many slots as threads converting and one level being handed on, and a thread that
  // waits for a slot is woken once half of them are free: a thread woken for tiny levels converts
  // several in a row instead of sleeping and waking for each.
  const size_t slots = 2 * (threads + 1);
  wakeAt_ = threads + 1;
  for (size_t i = 0; i < slots; ++i) slots_.push_back(std::make_unique<Slot>(levels.document()));
  threads_.reserve(threads);
  try {
    for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
    // No more threads to be had: those started do the work, or handOn() does it alone.
  } catch (...) {
    stopThreads();
    throw;
  }
}

SideBySide::~SideBySide() {
  stopThreads();
}

void SideBySide::stopThreads() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    // A level that waits for its turn with much of its file held stops waiting.
    for (const std::unique_ptr<Slot>& slot : slots_) slot->capture.cancel();
  }
  slotFree_.notify_all();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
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
    convertLevelFile(context, slot.level);
  } catch (...) {
    capture.stopWith(std::current_exception());
  }
  capture.layOutIn(nullptr);
  capture.ended(console.place(), slot.outputs.counts);
  source_.done(slot.level);
}

void SideBySide::work() {
  try {
    LevelState state;    // kept and reset from one level to the next
    std::string layout;  // the level files are laid out in it
    Slot* converted = nullptr;
    for (;;) {
      Slot* slot = nullptr;
      {
        // One hold of the lock per level: the level just converted is marked done where the next
        // one is taken.
        std::unique_lock<std::mutex> lock(mutex_);
        if (converted != nullptr) {
          converted->done = true;
          converted = nullptr;
          if (handOnWaiting_) levelDone_.notify_one();
        }
        ++workersWaiting_;
        slotFree_.wait(lock, [&] { return stopping_ || ended_ || taken_ < handedOn_ + slots_.size(); });
        --workersWaiting_;
        if (stopping_ || ended_) return;
        const size_t i = taken_++;
        slot = slots_[i % slots_.size()].get();
        slot->capture.clear();
        slot->outputs.levelEntryPoints.clear();
        slot->outputs.counts = ConversionCounts{};
        if (i == waitingFor_) slot->capture.grantTurn(*handOnContext_, handOnLog_);
        // The levels are taken from the source one after the other, as the walk one by one takes
        // them; an element that stops the walk is the last "level", handed on as a stop.
        bool more = false;
        try {
          more = source_.next(slot->level);
        } catch (...) {
          slot->capture.stopWith(std::current_exception());
          slot->walkStopped = true;
          ended_ = true;
          count_ = i + 1;
          slot->done = true;
          if (handOnWaiting_) levelDone_.notify_one();
          slotFree_.notify_all();
          return;
        }
        if (!more) {
          ended_ = true;
          count_ = i;
          if (handOnWaiting_) levelDone_.notify_one();
          slotFree_.notify_all();
          return;
        }
      }
      convert(*slot, state, layout);
      converted = slot;
    }
  } catch (...) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!failure_) failure_ = std::current_exception();
    stopping_ = true;
    levelDone_.notify_one();
    slotFree_.notify_all();
  }
}

void SideBySide::handOn(Context& context, OutputSink* reportLog, ReferenceChecks* checks) {
  if (threads_.empty()) {
    // No thread could be started: each level is converted here just before it is handed on.
    LevelState& state = context.level;
    OutputSink file(OutputSink::Mode::kBinary);
    std::string layout;
    Slot& slot = *slots_.front();
    for (;;) {
      slot.capture.clear();
      slot.outputs.levelEntryPoints.clear();
      slot.outputs.counts = ConversionCounts{};
      slot.capture.grantTurn(context, reportLog);  // its turn at once: it writes straight to the run
      bool more = false;
      try {
        more = source_.next(slot.level);
      } catch (...) {
        slot.capture.stopWith(std::current_exception());
      }
      if (!more && !slot.capture.stopped()) return;
      if (more) convert(slot, state, layout);
      // A stop of the walk itself (an element that is no level) ends the run in any case.
      if (!more) replay(context, reportLog, slot.capture, file);
      replaySlot(context, reportLog, slot, file, checks);
    }
  }

  OutputSink file(OutputSink::Mode::kBinary);  // every level file is written through it
  for (size_t i = 0;; ++i) {
    Slot& slot = *slots_[i % slots_.size()];
    {
      // One hold of the lock per level: the slot of the level handed on last is freed where this
      // one is waited for.
      std::unique_lock<std::mutex> lock(mutex_);
      if (i > 0) {
        slots_[(i - 1) % slots_.size()]->done = false;
        handedOn_ = i;
        if (workersWaiting_ > 0 && taken_ + wakeAt_ <= handedOn_ + slots_.size()) slotFree_.notify_one();
      }
      // Its turn: a level still being converted goes on on the run's outputs from its next file
      // step on, instead of holding the rest of its file; one not taken yet gets it when taken.
      if (!slot.done) {
        if (i < taken_) slot.capture.grantTurn(context, reportLog);
        waitingFor_ = i;
        handOnContext_ = &context;
        handOnLog_ = reportLog;
      }
      handOnWaiting_ = true;
      levelDone_.wait(lock, [&] { return slot.done || failure_ || (ended_ && i >= count_); });
      handOnWaiting_ = false;
      waitingFor_ = kNone;
      if (failure_) std::rethrow_exception(failure_);
      if (!slot.done) return;
    }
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
