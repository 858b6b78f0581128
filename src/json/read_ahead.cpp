#include "json/read_ahead.h"

#include <algorithm>
#include <cstring>

#include "json/scan.h"

namespace morv::json {

ReadAhead::ReadAhead(const char* data, size_t size, size_t stretch, TaskRunner& runner)
    : data_(data),
      size_(size),
      stretch_(stretch),
      count_((size + stretch - 1) / stretch),
      runner_(runner),
      stretches_(std::make_unique<Stretch[]>(count_)) {
  window_ = 4 * runner.threads();
  try {
    handUpTo(std::min(count_, window_));
  } catch (...) {
    stop();
    throw;
  }
}

ReadAhead::~ReadAhead() {
  stop();
}

size_t ReadAhead::stretchFor(size_t size, size_t threads) {
  return std::max<size_t>(size_t{4} << 20, size / (16 * std::max<size_t>(threads, 1)));
}

void ReadAhead::finish() {
  stop();
  rethrowFailure();
}

void ReadAhead::stop() {
  stop_.store(true, std::memory_order_relaxed);
  for (size_t i = 1; i < handed_; ++i) runner_.withdraw(stretches_[i].task);
}

void ReadAhead::rethrowFailure() {
  std::lock_guard<std::mutex> lock(failureMutex_);
  if (failure_) std::rethrow_exception(failure_);
}

const Reading* ReadAhead::at(size_t pos) {
  const size_t index = pos / stretch_;
  const size_t current = current_.load(std::memory_order_relaxed);
  if (index < current) return nullptr;
  if (index != current) enter(index);
  if (found_ == nullptr) return nullptr;
  while (next_ < found_->size() && (*found_)[next_].pos < pos) ++next_;
  return next_ < found_->size() && (*found_)[next_].pos == pos ? &(*found_)[next_].path : nullptr;
}

void ReadAhead::handUpTo(size_t end) {
  for (; handed_ < end; ++handed_) {
    const size_t index = handed_;
    runner_.post(stretches_[index].task, [this, index] { read(index); });
  }
}

// The parse moves on to stretch `index`: what was found there once read, or nothing when the parse
// reads the stretch itself.
void ReadAhead::enter(size_t index) {
  // What was read of the stretches passed is of no more use; those still being read are let be.
  for (size_t passed = current_.load(std::memory_order_relaxed); passed < index && passed < count_;
       ++passed) {
    if (stretches_[passed].task.done()) std::vector<Found>().swap(stretches_[passed].found);
  }
  current_.store(index, std::memory_order_relaxed);
  next_ = 0;
  found_ = nullptr;
  rethrowFailure();
  if (index >= count_) return;
  // The stretches passed before they were handed are not handed; the window moves on.
  handed_ = std::max(handed_, index + 1);
  handUpTo(std::min(count_, index + window_));
  Stretch& stretch = stretches_[index];
  runner_.wait(stretch.task);
  rethrowFailure();
  found_ = &stretch.found;
}

void ReadAhead::read(size_t index) {
  if (stoppingSoon(index)) return;
  try {
    std::vector<Found> found;
    readStretch(index, found);
    stretches_[index].found = std::move(found);
  } catch (...) {
    // The parse stops at the failure where it next enters a stretch or ends.
    std::lock_guard<std::mutex> lock(failureMutex_);
    if (!failure_) failure_ = std::current_exception();
    stop_.store(true, std::memory_order_relaxed);
  }
}

// Whether the reading of stretch `index` is of no more use: the parse has ended or passed it.
bool ReadAhead::stoppingSoon(size_t index) const {
  return stop_.load(std::memory_order_relaxed) || index < current_.load(std::memory_order_relaxed);
}

// Every object or array that begins a line in the stretch, read through as far as the end of the
// stretch after it, each after the end of the one before. Each byte is looked at a few times at
// most, whatever the layout: a run of blank lines once, and the containers inside one whose reading
// stopped are read again only when they ended before the stop (those still open there would stop
// there too: brackets each on a line of their own before a stop would each read all of the rest).
void ReadAhead::readStretch(size_t index, std::vector<Found>& found) const {
  const size_t end = std::min(size_, (index + 1) * stretch_);
  const size_t limit = std::min(size_, end + stretch_);
  size_t from = index * stretch_;
  OpenAtStop stopped;  // of the last reading that stopped
  OpenAtStop open;
  size_t passed = 0;  // of those open where it stopped, the ones that begin before `from`
  while (from < end) {
    if (stoppingSoon(index)) return;
    const void* lineEnd = std::memchr(data_ + from, '\n', end - from);
    if (lineEnd == nullptr) return;
    const size_t at = static_cast<size_t>(static_cast<const char*>(lineEnd) - data_);
    size_t backslashes = 0;
    while (backslashes < at && data_[at - 1 - backslashes] == '\\') ++backslashes;
    from = at + 1;
    if (backslashes % 2 != 0) continue;  // taken into a text
    uint64_t lines = 0;                  // not counted here
    const size_t start = scan::spaceEnd(data_, from, end, lines);
    if (start >= end) return;
    // The line ends of the white space begin no container either: the next line end to look at
    // comes after it.
    from = start;
    if (data_[start] != '{' && data_[start] != '[') continue;
    while (passed < stopped.count && stopped.at[passed] < start) ++passed;
    if (passed < stopped.count && stopped.at[passed] == start) {
      from = start + 1;
      continue;
    }
    Reading path;
    const Kind kind = data_[start] == '[' ? Kind::kArray : Kind::kObject;
    if (readThrough(data_, limit, start + 1, 0, 1, kind, nullptr, path, nullptr, &open)) {
      found.push_back(Found{start, path});
      from = path.end;
    } else {
      std::copy(open.at.begin(), open.at.begin() + static_cast<ptrdiff_t>(open.count), stopped.at.begin());
      stopped.count = open.count;
      passed = 1;
      from = start + 1;
    }
  }
}

}  // namespace morv::json
