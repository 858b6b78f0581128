/*
 * Hands a part's work to a task runner, then lets the part have its turn, waits for it and replays
 * its capture into the file, or cancels it instead.
 */
#include "core/part_aside.h"

#include <utility>

namespace morv {

void PartAside::post(TaskRunner& runner, std::function<void()> work) {
  runner_ = &runner;
  runner.post(task_, std::move(work));
}

void PartAside::grantTurn(Context& context, OutputSink* reportLog) {
  if (granted_) return;
  granted_ = true;
  capture_.grantTurn(context, reportLog);
}

void PartAside::handOn(Context& context, OutputSink* reportLog, OutputSink& file) {
  // Granted before the wait: a held sink with much in it may be waiting for its turn, and the two
  // would wait for each other.
  grantTurn(context, reportLog);
  if (runner_ != nullptr) runner_->wait(task_);
  replay(context, reportLog, capture_, file);
}

void PartAside::giveUp() {
  capture_.cancel();
  if (runner_ != nullptr) runner_->withdraw(task_);
}

}  // namespace morv
