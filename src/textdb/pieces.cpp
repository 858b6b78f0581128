/*
 * Splits a stage's work into pieces that run on workers but take effect in order. A posted piece
 * runs into its own capture, and handOn() replays the captures one by one on the stage's thread.
 * The workers share firstStop_, the lowest index that stopped, which lets later pieces end early.
 * Stretches cuts an array section into the ranges such pieces read.
 */
#include "textdb/pieces.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace morv::textdb {

size_t threadsOf(const Context& context) {
  return context.inputs.runner != nullptr && context.inputs.jobs > 1
             ? static_cast<size_t>(context.inputs.jobs)
             : 1;
}

// firstStop_ starts at `count`, above every index, so no piece is late until one stops.
Pieces::Pieces(const Context& context, size_t count, size_t window, Work work)
    : context_(context),
      place_(context.console.place()),
      window_(window == 0 ? count : window),
      work_(std::move(work)),
      parts_(count),
      firstStop_(count) {
  while (posted_ < std::min(count, window_)) post(posted_);
}

Pieces::~Pieces() {
  // All are cancelled before any is given up, so a piece waiting for its turn is released first.
  cancel();
  for (std::unique_ptr<PartAside>& part : parts_) {
    if (part != nullptr) part->giveUp();
  }
}

void Pieces::post(size_t index) {
  parts_[index] = std::make_unique<PartAside>();
  posted_ = index + 1;
  if (context_.inputs.runner == nullptr) return;  // done where it is handed on
  parts_[index]->post(*context_.inputs.runner, [this, index] { run(index); });
}

void Pieces::run(size_t index) {
  Capture& capture = parts_[index]->capture();
  try {
    Console console(capture);
    console.place() = place_;
    RunOutputs outputs;
    capture.countsIn(outputs);
    Piece piece{index, console, outputs, capture, firstStop_};
    // Caught here, a stop still reaches ended() with the place and counts the piece got to.
    try {
      work_(piece);
    } catch (...) {
      capture.stopWith(std::current_exception());
      size_t earlier = firstStop_.load(std::memory_order_relaxed);
      // Keeps the minimum: if 5 stops after 3, 3 stays; if 3 stops after 5, it replaces 5. A
      // failed exchange reloads `earlier`.
      while (index < earlier && !firstStop_.compare_exchange_weak(earlier, index)) {
      }
    }
    capture.ended(console.place(), outputs.counts);
  } catch (...) {
    // Memory that could not be had around the piece's own work: a stop all the same.
    capture.stopWith(std::current_exception());
  }
}

std::vector<Task*> Pieces::tasks() {
  std::vector<Task*> tasks;
  if (context_.inputs.runner == nullptr) return tasks;
  for (size_t i = handed_; i < posted_; ++i) tasks.push_back(&parts_[i]->task());
  return tasks;
}

void Pieces::handOn(Context& context, OutputSink* reportLog, const std::function<void(size_t)>& done) {
  for (; handed_ < parts_.size(); ++handed_) {
    PartAside& part = *parts_[handed_];
    // Granted before run(), since without a runner a piece that waited for its turn would block
    // this very thread.
    part.grantTurn(context, reportLog);
    if (context_.inputs.runner == nullptr) run(handed_);
    part.handOn(context, reportLog, noFile_);
    done(handed_);
    if (window_ < parts_.size()) {
      // Given back as it is handed on, and the piece a window further handed to the runner. (Pieces
      // handed all at once stay until the end: their tasks may be offered to others.)
      parts_[handed_].reset();
      // With a window of 3, handing on piece 0 posts piece 3.
      if (posted_ < parts_.size()) post(posted_);
    }
  }
}

void Pieces::cancel() {
  firstStop_.store(0, std::memory_order_relaxed);  // those still running have nothing to hand on
  for (std::unique_ptr<PartAside>& part : parts_) {
    if (part != nullptr) part->capture().cancel();
  }
}

Stretches::Stretches(json::Cursor& array, size_t wanted, size_t longest) : array_(array) {
  groups_ = array.groupCount();
  if (groups_ > 0) {
    elements_ = static_cast<size_t>(array.document().groupedElements(array.container()));
    const size_t perGroup = std::max<size_t>(1, array.document().groupElements());
    // Rounded up: 10 groups with 4 wanted give 3 a stretch, so 4 stretches. Groups larger than
    // `longest` go one a stretch.
    perStretch_ = std::max<size_t>(
        1, std::min(longest / perGroup, (groups_ + wanted - 1) / std::max<size_t>(wanted, 1)));
    return;
  }
  {
    // Counted on a copy, as `array` itself must still walk the section below.
    json::Cursor counter = array.copy();
    for (;; ++elements_) {
      counter.setQuiet();
      if (!counter.next()) break;
    }
  }
  const size_t perRun =
      std::max<size_t>(1, std::min(longest, (elements_ + wanted - 1) / std::max<size_t>(wanted, 1)));
  runs_.reserve((elements_ + perRun - 1) / perRun);
  for (size_t i = 0;; ++i) {
    array.setQuiet();
    if (!array.next()) break;
    // The saved cursor lets read() start at a run without walking those before it; 10 elements in
    // runs of 3 start at 0, 3, 6 and 9, the last ending at 10.
    if (i % perRun == 0) runs_.push_back(Run{array.copy(), i, std::min(elements_, i + perRun)});
  }
}

}  // namespace morv::textdb
