// The design file read: its bytes, the tree of the whole file, the index of the parts it keeps
// apart, and how the reading ended.
//
// The file is a tolerant relative of JSON: every value is kept as text, quotes are optional,
// numbers and words are not interpreted, a backslash takes the next character literally, trailing
// commas are accepted. Its bytes stay in memory (or mapped) once and are never written: every text
// of the tree is a view of them, or of a side buffer for the texts that held backslashes.
//
// A document read for conversion keeps its parts apart: the sections of the root (its objects and
// arrays, "monsters", "items", "global", ...) and the elements of its "levels" array. They are read
// through once like the rest, with every check and count, but only their place, first line and
// counts are kept; each is parsed again, on the thread that reads it, into a tree of its own that
// lives while it is read: a section's while cursors are inside it (a cursor entering it from the
// root goes on in its tree), a level's while its ElementTree lives, a group of a section's elements
// while its GroupTree lives. So nodes exist only for what is being converted, and the file's pages of
// a part read through are given back to the system. The document guarantees that what a cursor
// reads of it is the same, read whole or in parts, with or without the read-ahead, and that a part
// whose bytes changed since they were read stops the run instead of being converted.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/console.h"
#include "core/input_bytes.h"
#include "core/task_runner.h"
#include "json/lexer.h"
#include "json/parser.h"
#include "json/part_tree.h"
#include "json/parts_found.h"
#include "json/read_through.h"
#include "json/tree.h"

namespace morv::json {

// The file's bytes, held before the tree that views them is made.
struct FileBytes {
  InputBytes input_;
};

class Document : private FileBytes, public Tree {
 public:
  // Whether the sections of the root and the elements of its "levels" array are nodes like any
  // other, or kept apart: only a place in the file, parsed again when they are read.
  enum class Parts : uint8_t { kInTree, kApart };

  // Takes the whole file. Progress lines and the release dots go to the console.
  Document(std::string bytes, Console& console, Limits limits = {});
  Document(InputBytes bytes, Console& console, Limits limits = {}, Parts parts = Parts::kInTree);
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // Reads the document and gives the status code. A structural error (no opening brace, a missing
  // separator, nesting too deep) throws SilentAbort after storing its error text.
  int32_t parse();
  // Stops the run with "Design file changed while it was read" when the mapped design file was
  // found cut short or written to since it was mapped (the bytes read past its new end were zeros).
  void stopIfCutShort() const;
  // The file's bytes, which every text of the tree is a view of or comes from.
  const InputBytes& input() const { return input_; }
  // Lets the workers of `runner` read the parts through ahead of the parse (read_ahead.h), a
  // stretch of `stretch` bytes at a time (0: a size fitted to the file). The parse is the same; it
  // only takes their readings where it finds them. Nothing is read ahead of a document that keeps
  // its parts in the tree, nor of a small one, nor without a runner that has workers.
  void readAhead(TaskRunner* runner, size_t stretch = 0) {
    runner_ = runner;
    stretch_ = stretch;
  }
  // Tells `found` of the parts as the parse reads them (parts_found.h). Set before parse().
  void watchParts(PartsFound* found) { found_ = found; }
  // A tree of the root as the parse has read it so far, up to its member `last`, the last read: a
  // stage may look its section up in it while the parse goes on, and find what it would find in the
  // whole tree. Only during a call of the PartsFound, on the parse's thread.
  std::unique_ptr<Tree> rootSoFar(NodeId last) const;
  // The elements of an array section kept apart come in groups of this many consecutive ones (0:
  // none), each of which can be parsed into a tree of its own (see groupCount()). Set before parse().
  void groupElements(size_t elements) { groupElements_ = elements; }
  using Tree::groupElements;

  int32_t status() const { return parser_.status(); }
  int32_t errorLine() const { return parser_.errorLine(); }
  using Lost = LostSection;
  // Empty when the reading did not stop inside a member of the root.
  const std::optional<Lost>& lost() const { return parser_.lost(); }
  // The line the fault of a stop at a token lies at: that of the token, or, when the token begins a
  // line of its own, the line of what comes before it, where the missing comma, colon or bracket
  // belongs. Other stops are at errorLine().
  int32_t faultLine() const { return parser_.faultLine(); }
  // Whether the file begins with a UTF-8 byte-order mark, which many Windows editors write before the
  // text and the design tool does not.
  bool startsWithByteOrderMark() const {
    return size() >= 3 && std::string_view(bytes(), 3) == "\xEF\xBB\xBF";
  }
  // One line telling where and why parsing stopped early, for the diagnostics on standard error.
  std::string stopDescription() const { return parser_.stopDescription(); }
  // For a parse that stopped early: one sentence of what the stop means and what to do.
  std::string stopAdvice() const { return parser_.stopAdvice(); }
  // Whether the file showed CR LF line ends where the reading stopped: its first token or its
  // first member name holds a carriage return.
  bool crLfLineEnds() const { return parser_.crLfLineEnds(); }

  // The value text of the first member `name` of an object kept apart, read from the file as far as
  // that member without a tree: empty when there is none, or when it is an object or an array.
  std::string apartMemberText(NodeId object, std::string_view name) const;

  // Gives up the file's bytes (a mapping is unmapped and its file closed) once nothing more is read
  // of them, so that a run waiting for Enter holds the design file no longer: no text of the tree
  // may be read afterwards, only release() is left.
  void closeFile() { input_.clear(); }
  // Frees the tree: a dot for every thousandth list freed in the run, a line end after every
  // forty-thousandth. Nothing happens the second time.
  void release();
  bool released() const { return released_; }

  Console& console() const { return console_; }

 private:
  friend class Tree;
  friend class Cursor;
  friend class ElementTree;
  friend class GroupTree;

  void reserveFor(Parts parts);
  int32_t parseFile();
  PartSource source() const { return PartSource{*this, input_, limits_}; }
  const Part& partAt(NodeId id) const { return parts_.at(id); }
  // The groups of the array section kept apart at `id`, read through in one piece with marks.
  size_t groupsOf(NodeId id) const;
  // A tree for the part kept apart at `id`, and its return once it is done with.
  std::unique_ptr<Tree> takeApart(NodeId id) const;
  void giveBack(NodeId id, std::unique_ptr<Tree> tree) const;
  // A tree for a group of the section at `id`, and its return once it is done with.
  std::unique_ptr<Tree> takeGroup(NodeId id, size_t group) const;
  void giveBackGroup(NodeId id, size_t group, std::unique_ptr<Tree> tree) const;
  std::unique_ptr<Tree> spare() const;
  void keepSpare(std::unique_ptr<Tree> tree) const;

  Console& console_;
  const Limits limits_;
  const Parts partsKept_;
  FreedLists freed_;
  Parser parser_;
  PartIndex parts_;
  TaskRunner* runner_ = nullptr;
  size_t stretch_ = 0;
  PartsFound* found_ = nullptr;
  size_t groupElements_ = 4096;
  bool released_ = false;

  // Trees of parts that are done with, kept for the next part with their storage.
  mutable std::vector<std::unique_ptr<Tree>> spareTrees_;
  mutable std::mutex spareMutex_;
};

}  // namespace morv::json
