// A part of the run done aside, as a task of the run's runner, into a capture of its own, and
// handed on in its turn by the thread that hands the parts on in order (see core/capture.h): the
// text databases beside the levels, the slices the items are read in.
#pragma once

#include <functional>

#include "core/capture.h"
#include "core/task_runner.h"

namespace morv {

class OutputSink;
struct Context;

class PartAside {
 public:
  PartAside() = default;
  // Gives the part up (see giveUp()).
  ~PartAside() { giveUp(); }
  PartAside(const PartAside&) = delete;
  PartAside& operator=(const PartAside&) = delete;

  // What the part does is kept here until its turn.
  Capture& capture() { return capture_; }
  // The task it runs as, once posted.
  Task& task() { return task_; }

  // Hands `work` to `runner`, which must outlive the part.
  void post(TaskRunner& runner, std::function<void()> work);
  // The part's turn, which it gets before it is waited for: from now on it may go on on the run's
  // `context` and `reportLog` (see Capture::grantTurn). For the thread that hands it on.
  void grantTurn(Context& context, OutputSink* reportLog);
  // Its turn granted (unless it was), the part waited for (done here when no worker has started it)
  // and its steps replayed through `file` (see replay()). What stopped the part stops the run here.
  void handOn(Context& context, OutputSink* reportLog, OutputSink& file);
  // Its turn will never come: a part waiting for it stops, one not started never runs. Returns once
  // the part runs no more.
  void giveUp();

 private:
  Capture capture_;
  Task task_;  // destroyed before the capture its work fills
  TaskRunner* runner_ = nullptr;
  bool granted_ = false;
};

}  // namespace morv
