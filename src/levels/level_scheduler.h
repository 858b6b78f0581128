// The side-by-side conversion of a design's levels.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/task_runner.h"
#include "json/cursor.h"
#include "levels/reference_checks.h"

namespace morv::levels {

// Where the levels stage gets its levels from: one after the other, each as a quiet cursor inside
// its element, which stays valid until the stage is done with it. Here a copy of the cursor that
// walks the "levels" array of the parsed tree.
class LevelSource {
 public:
  // `levels` has entered the "levels" array; the source walks a copy of it.
  explicit LevelSource(const json::Cursor& levels) : walker_(levels.copy()) {}

  // The next level into `level`; false after the last. An element that is no object stops as the
  // walk one by one stops there (it throws).
  bool next(json::Cursor& level);
  // The stage is done with the level's cursor.
  void done(json::Cursor& level) { level = json::Cursor(level.document(), nullptr); }

 private:
  json::Cursor walker_;
};

// Levels converted as tasks of the run's runner (context.inputs.runner), each into a capture of its
// own (console lines, reports, the level file's bytes and the blocks it is written in), and handed
// to the run strictly in level order by the thread that calls handOn(), so that files, console
// lines, reports and entry points, a stop in the middle of a level and a file that fails to take its
// bytes are those of the conversion one by one. At most 2 (`jobs` + 1) levels are in flight (the one
// being handed on, those converted and waiting for their turn, those being converted), each in a
// slot whose buffers are kept from one level to the next: memory is bounded by that many levels,
// whatever the number of levels.
//
// A task converts levels one after the other while the window of slots has room, and ends when it
// has none (it never waits for a slot); at most `jobs` run at once, each with a level state kept
// from one task to the next. The hand-on gives the runner a task again once half the window is
// free, so that a task started for tiny levels converts several in a row instead of a wake-up each.
// A level that no task has taken when its turn comes is converted by the hand-on itself: without a
// runner, or one without workers, every level is.
class SideBySide {
 public:
  // Starts converting at once. `levels` has entered the "levels" array; `context` gives the run's
  // inputs, which must stay as they are while the levels are converted (the item names may still be
  // settled beside them: a level asks for them where it first needs one).
  SideBySide(const Context& context, const json::Cursor& levels, int jobs);
  // Starts converting the levels of `document` as its parse reads them, before the "levels" array
  // can be entered: each level told of through fed() is converted by a task as the window has room,
  // from its node alone (json/parts_found.h), its reports kept for `reportLog`. The hand-on waits,
  // as ever, for the levels in order; it comes once the parse has ended, after fedAll().
  SideBySide(const Context& context, const json::Document& document, json::NodeId levels,
             OutputSink* reportLog, int jobs);
  // Stops converting (a level being converted is finished) and waits for its tasks.
  ~SideBySide();
  SideBySide(const SideBySide&) = delete;
  SideBySide& operator=(const SideBySide&) = delete;

  // For the parse (the run's thread): the next level of the array was read whole at `level`.
  void fed(json::NodeId level);
  // The parse read the whole array: the levels fed are all there are.
  void fedAll();
  // The levels fed will never be handed on (the parse lost them): no level is taken from now on and
  // none waits for its turn; those being converted end by themselves (the destructor waits).
  void drop();

  // Hands every level on in level order, waiting for each: its file created through `context`, its
  // console lines, its reports into `reportLog` (when there is one) and its file's blocks replayed
  // in the order one by one gives them, its entry points added to the run's, its references
  // checked through `checks` (when given). A level that stopped stops the run there, after the same
  // steps, unless the run's level stops take it.
  void handOn(Context& context, OutputSink* reportLog, ReferenceChecks* checks = nullptr);

 private:
  struct Slot;
  struct Worker;

  // Under the lock: the next level taken into its slot, or null when the window is full, the levels
  // have ended (the walk may have stopped at this one) or the conversion stops.
  Slot* take();
  // Under the lock: hands a worker's task to the runner when one is free and half the window is.
  void postWorker();
  // A worker's task: levels converted while the window has room.
  void work(Worker& worker);
  void convert(Slot& slot, LevelState& state, std::string& layout);
  // Replays the slot's level on the run and adds what it recorded to the run's.
  void replaySlot(Context& context, OutputSink* reportLog, Slot& slot, OutputSink& file,
                  ReferenceChecks* checks);
  void stop();

  // The slots of the levels on `document` and the tasks; with `post`, the tasks handed to the runner.
  void start(const json::Tree& document, int jobs, bool post);

  const RunInputs& inputs_;
  OutputSink* const reportLog_;        // the run's, when it logs reports
  std::optional<LevelSource> source_;  // of the levels walked in the whole tree, else empty
  // Of the levels fed by the parse: the document, the first level's node, how many were fed, and
  // whether that is all of them.
  const json::Document* fedFrom_ = nullptr;
  json::NodeId firstFed_ = json::kNoNode;
  size_t fedCount_ = 0;
  bool fedEnded_ = false;
  TaskRunner* const runner_;                      // null or without workers: all is done in handOn()
  std::vector<std::unique_ptr<Slot>> slots_;      // level i goes to slots_[i % size]
  std::vector<std::unique_ptr<Worker>> workers_;  // at most `jobs`
  std::string layout_;  // the level files converted by the hand-on are laid out in it

  std::mutex mutex_;
  std::condition_variable levelDone_;  // the hand-on waits for the next level
  size_t taken_ = 0;                   // levels taken into their slot
  size_t handedOn_ = 0;                // levels handed to the run
  size_t count_ = 0;                   // levels in all, once the source has ended
  bool ended_ = false;                 // the source has given its last level
  bool stopping_ = false;
  size_t running_ = 0;  // workers whose task has not ended
  size_t wakeAt_ = 1;   // free slots at which a worker's task is handed to the runner again
  bool handOnWaiting_ = false;
  // What went wrong in a task outside any level (such as memory that could not be had): it ends the
  // run at the next hand-on.
  std::exception_ptr failure_;
};

}  // namespace morv::levels
