// The read-ahead: the parts of a design read through ahead of the parse, on the run's task runner.
//
// The file is cut into stretches, each read by a task: from the first line end in it that no
// backslash protects (after it the token reader stands between two tokens, whatever came before: a
// line end inside a quoted text stops the parse, one in an unquoted text ends it), every object or
// array that begins a line is read through (read_through.h) as if nothing came before it, and the
// reading goes on after its end. The parse, reading through a part, takes such a reading where it
// meets a container's opening bracket instead of reading the container itself.
//
// The one rule that makes this agree with the parse: a reading is a function of the bytes from its
// opening bracket on alone. It counts its lines from 0 and its depth from 1, and the parse takes it
// only at that very bracket, adds its own line to the reading's, and takes it only where its own
// nesting and the reading's together are no deeper than kMaxDepth (else it reads the container
// itself, and stops where the nesting does). So whatever came before the bracket, and wherever the
// task began, the parse's path with the reading is the one it would take without.
//
// Stretches are handed to the runner as tasks as the parse moves on, a window of them ahead of it;
// a task waits for nothing, and the parse waits for the stretch it enters (one that no worker has
// begun is read there, on the parse's thread; one never handed has nothing read ahead, and the
// parse reads it itself). Memory that a task cannot have stops the parse where it next enters a
// stretch, or where it ends, as memory the parse itself cannot have does. A parse that is done takes
// back the stretches not begun, and those begun stop between two readings.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "core/task_runner.h"
#include "json/read_through.h"

namespace morv::json {

class ReadAhead {
 public:
  // Reads the `size` bytes at `data` ahead in stretches of `stretch` bytes, on the workers of
  // `runner` (which has some).
  ReadAhead(const char* data, size_t size, size_t stretch, TaskRunner& runner);
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The stretch a design of `size` bytes is read ahead in by `threads` workers: at least 4 MiB,
  // about sixteen for each worker.
  static size_t stretchFor(size_t size, size_t threads);

  // The parse has ended: the stretches not begun are taken back, and what one of them could not
  // have stops the run.
  void finish();

  // The reading of the container whose opening bracket is at `pos`, or null. The parse asks for
  // positions that only grow.
  const Reading* at(size_t pos);

 private:
  struct Found {
    uint64_t pos;
    Reading path;
  };
  // What a task read of its stretch; written by the task, read by the parse once it has waited
  // for the task. The task goes first, so that one running is waited for before it goes.
  struct Stretch {
    std::vector<Found> found;
    Task task;
  };

  void enter(size_t index);
  void handUpTo(size_t end);
  void read(size_t index);
  void readStretch(size_t index, std::vector<Found>& found) const;
  bool stoppingSoon(size_t index) const;
  void stop();
  void rethrowFailure();

  const char* const data_;
  const size_t size_;
  const size_t stretch_;
  const size_t count_;
  TaskRunner& runner_;
  size_t window_ = 0;  // stretches handed ahead of the one the parse is in
  size_t handed_ = 1;  // the next stretch to hand; the parse starts in the first at once
  std::atomic<bool> stop_{false};
  std::atomic<size_t> current_{0};  // the stretch the parse is in: those before it are of no use
  std::mutex failureMutex_;
  std::exception_ptr failure_;  // what the first task that failed could not have
  // The parse's side: what was found in the stretch it is in, and how far it looked.
  const std::vector<Found>* found_ = nullptr;
  size_t next_ = 0;
  std::unique_ptr<Stretch[]> stretches_;  // last: gone first, each task waited for
};

}  // namespace morv::json
