// The read-through of the parts a Document keeps apart, and its index of them.
//
// When a design is read for conversion, each section of the root and each level is read through
// once, on the fast path (fast_path.h), with every check and count, but builds no node: what is
// kept of it is its place in the index of parts, to be parsed again when it is read (part_tree.h).
// An array section read through in one piece also keeps the place of every so many elements, the
// group marks, where its groups of elements can be parsed on their own, and the file's pages of the
// groups read through are given back meanwhile. The read-through guarantees that where it goes
// through a part, the parse would have read it the same (the same tokens, nodes, lists and lines),
// so that the part is taken as the parse would have left it; where it gives up, nothing changed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "core/input_bytes.h"
#include "json/fast_path.h"
#include "json/tree.h"

namespace morv::json {

class ReadAhead;

// A place inside a part read through: the byte, the line counter, and the nodes and lists read
// inside the part before it.
struct Mark {
  uint64_t pos = 0;
  uint64_t line = 0;
  uint64_t nodes = 0;
  uint64_t lists = 0;
};

// A part kept apart: its node in the whole tree, its name (a view of the file, or the text laid out
// without its backslashes), whether it is a section of the root, its bytes from its opening bracket
// to after its closing one, the lines of both, and what its tree holds.
struct Part {
  NodeId node = kNoNode;
  TextRef name;
  std::string laidOutName;  // of a name with backslashes
  bool section = false;
  Kind kind = Kind::kObject;
  uint64_t begin = 0;
  uint64_t end = 0;
  int32_t listLine = 0;
  int32_t line = 0;
  uint64_t nodes = 0;
  uint64_t lists = 0;
  // Of an array section read through in one piece, with groups: where every group's first element
  // begins (with the line and the nodes and lists read inside the section before it), the end of
  // the section last; and the number of elements.
  std::vector<Mark> marks;
  uint64_t elements = 0;
};

// The parts of a document, in the order of their nodes. Parts are added by the parse, the last one
// completed by it, while the parts before it may be looked up from other threads: a part stays where
// it is once added.
class PartIndex {
 public:
  Part& add(Part part);
  // The part being read; only the parse changes it.
  Part& last() { return parts_.back(); }
  // The part whose node is `node`, which must be one.
  const Part& at(NodeId node) const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::deque<Part> parts_;
};

// Of a read-through that gave up: the opening brackets of the containers open there, the container
// itself first, each inside the one before.
struct OpenAtStop {
  std::array<uint64_t, kMaxDepth + 1> at;
  size_t count = 0;
};

// Where the elements of an array read through are marked: every `every`-th one, in `marks`, the
// file's pages before the last mark given back through `input`.
struct GroupMarks {
  std::vector<Mark>& marks;
  uint64_t every;
  const InputBytes& input;
};

// Reads the container of `kind` whose opening bracket is at `pos - 1` through on the fast path (see
// fastPath() for `line` and `depth`), up to `size`: true, with what it found in `out`, when it got
// through. Where `ahead` has read a container inside it through already, that reading is taken.
// With `marks`, its elements are marked; with `open`, a read-through that gives up leaves there the
// containers open where it did.
bool readThrough(const char* data, size_t size, size_t pos, uint64_t line, size_t depth, Kind kind,
                 ReadAhead* ahead, Reading& out, GroupMarks* marks = nullptr, OpenAtStop* open = nullptr);

}  // namespace morv::json
