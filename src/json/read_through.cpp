#include "json/read_through.h"

#include <algorithm>

#include "json/read_ahead.h"

namespace morv::json {

namespace {

// The read-through's steps on the fast path: nothing is built, readings made ahead are taken, the
// elements marked and the containers open at a stop noted where asked.
class ThroughSteps {
 public:
  ThroughSteps(ReadAhead* ahead, GroupMarks* marks, OpenAtStop* open, size_t opening)
      : ahead_(ahead), marks_(marks), open_(open) {
    if (open_ != nullptr) open_->at[0] = opening;
  }

  std::string* side() const { return nullptr; }
  MORV_ALWAYS_INLINE const Reading* readAlready(size_t at) const {
    return ahead_ != nullptr ? ahead_->at(at) : nullptr;
  }
  MORV_ALWAYS_INLINE void opened(TextRef, Kind, uint64_t, size_t at, size_t level) {
    if (open_ != nullptr) open_->at[level] = at;
  }
  MORV_ALWAYS_INLINE void value(TextRef, TextRef, uint64_t) {}
  MORV_ALWAYS_INLINE void element(uint64_t index, size_t at, uint64_t line, uint64_t nodes, uint64_t lists) {
    if (marks_ == nullptr || index % marks_->every != 0) return;
    // The file's pages of the group read through are given back meanwhile.
    std::vector<Mark>& marks = marks_->marks;
    if (!marks.empty()) marks_->input.forget(marks.back().pos, at);
    marks.push_back(Mark{at, line, nodes, lists});
  }
  MORV_ALWAYS_INLINE bool enough(uint64_t) const { return false; }
  MORV_ALWAYS_INLINE void closed(uint64_t, bool) {}
  void stopped(size_t open) {
    if (open_ != nullptr) open_->count = open;
  }

 private:
  ReadAhead* const ahead_;
  GroupMarks* const marks_;
  OpenAtStop* const open_;
};

}  // namespace

Part& PartIndex::add(Part part) {
  std::lock_guard<std::mutex> lock(mutex_);
  return parts_.emplace_back(std::move(part));
}

const Part& PartIndex::at(NodeId node) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return *std::lower_bound(parts_.begin(), parts_.end(), node,
                           [](const Part& part, NodeId id) { return part.node < id; });
}

void PartIndex::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::deque<Part>().swap(parts_);
}

bool readThrough(const char* data, size_t size, size_t pos, uint64_t line, size_t depth, Kind kind,
                 ReadAhead* ahead, Reading& out, GroupMarks* marks, OpenAtStop* open) {
  ThroughSteps steps(ahead, marks, open, pos - 1);
  return fastPath(data, size, pos, line, depth, kind, steps, out);
}

}  // namespace morv::json
