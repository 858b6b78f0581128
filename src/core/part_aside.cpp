#include "core/part_aside.h"

#include <utility>

namespace morv {

void PartAside::post(TaskRunner& runner, std::function<void()> work) {
  runner_ = &runner;
  runner.post(task_, std::move(work));
}

void PartAside::handOn(Context& context, OutputSink* reportLog, OutputSink& file) {
  capture_.grantTurn(context, reportLog);
  if (runner_ != nullptr) runner_->wait(task_);
  replay(context, reportLog, capture_, file);
}

void PartAside::giveUp() {
  capture_.cancel();
  if (runner_ != nullptr) runner_->withdraw(task_);
}

}  // namespace morv
