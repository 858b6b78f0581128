// The design file's reader: a tolerant relative of JSON parsed once into a tree of text nodes.
//
// Every value is kept as text: quotes are optional, numbers and words are not interpreted, a
// backslash takes the next character literally, trailing commas are accepted. Nodes remember the
// line on which they were completed and containers the line of their opening bracket; reports and
// written line numbers come from these. The file's bytes stay in memory (or mapped) once and are
// never written: every text is a view of them, or of a side buffer for the texts that held
// backslashes. Nodes live in one arena in document order, and parsing uses an explicit stack, so
// deep input never reaches the machine stack.
//
// A document read for conversion keeps its parts apart: the sections of the root (its objects and
// arrays, "monsters", "items", "global", ...) and the elements of its "levels" array. They are read
// through once like the rest, with every check and count, but only their place, first line and
// counts are kept; each is parsed again, on the thread that reads it, into a tree of its own that
// lives while it is read: a section's while cursors are inside it (a cursor entering it from the
// root goes on in its tree), a level's while its ElementTree lives. So nodes exist only for what is
// being converted, and the file's pages of a part read through are given back to the system.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/console.h"
#include "core/input_bytes.h"
#include "json/lexer.h"

namespace morv::json {

using NodeId = uint32_t;
inline constexpr NodeId kNoNode = 0xFFFFFFFFu;

enum class Kind : uint8_t { kValue, kObject, kArray };

// Objects or arrays nested deeper than this are a structural error.
inline constexpr size_t kMaxDepth = 1000;

// What a design file with CR LF line ends calls for.
inline constexpr std::string_view kCrLfAdvice =
    "The design file has CR LF line ends, but the design tool writes LF line ends: save the file with LF "
    "line ends, with no other program on Linux or macOS by sed -i 's/\\r$//' FILE, in Windows PowerShell by "
    "(Get-Content FILE -Raw).Replace(\"`r`n\", \"`n\") | Set-Content -NoNewline FILE, and run the conversion "
    "again.";

inline constexpr std::string_view kByteOrderMarkAdvice =
    "The design file starts with a byte-order mark (the bytes EF BB BF that some Windows editors write "
    "before "
    "the text), which the design tool does not write: save it as UTF-8 without a byte-order mark (in "
    "Notepad: "
    "Save As, Encoding \"UTF-8\", not \"UTF-8 with BOM\") and run the conversion again.";

// What a stop inside a member of the root lost with it: the member and all that follows it in the
// file are not in the tree. For the "levels" array, the ids of the levels read whole before the
// stop, which are lost with it.
struct LostSection {
  std::string section;  // the member's name
  int32_t line = 0;     // of its opening bracket or brace
  bool levels = false;  // the member is the array of the levels
  std::vector<std::string> levelIds;
};

class Document {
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
  // Lets `helpers` threads read the parts through ahead of the parse, each a stretch of `stretch`
  // bytes at a time (0: a size fitted to the file). The parse is the same; it only takes their
  // readings where it finds them. Nothing is read ahead of a document that keeps its parts in the
  // tree, nor of a small one.
  void readAhead(unsigned helpers, size_t stretch = 0) {
    helpers_ = helpers;
    stretch_ = stretch;
  }
  // The elements of an array section kept apart come in groups of this many consecutive ones (0:
  // none), each of which can be parsed into a tree of its own (see groupCount()). Set before parse().
  void groupElements(size_t elements) { groupElements_ = elements; }

  int32_t status() const { return status_; }
  int32_t errorLine() const { return errorLine_; }
  using Lost = LostSection;
  // Empty when the reading did not stop inside a member of the root.
  const std::optional<Lost>& lost() const { return lost_; }
  // The line the fault of a stop at a token lies at: that of the token, or, when the token begins a
  // line of its own, the line of what comes before it, where the missing comma, colon or bracket
  // belongs. Other stops are at errorLine().
  int32_t faultLine() const { return faultLine_ != 0 ? faultLine_ : errorLine_; }
  // Whether the file begins with a UTF-8 byte-order mark, which many Windows editors write before the
  // text and the design tool does not.
  bool startsWithByteOrderMark() const { return size_ >= 3 && std::string_view(bytes_, 3) == "\xEF\xBB\xBF"; }
  // One line telling where and why parsing stopped early, for the diagnostics on standard error.
  std::string stopDescription() const;
  // For a parse that stopped early: one sentence of what the stop means and what to do.
  std::string stopAdvice() const;
  // Whether the file showed CR LF line ends where the reading stopped: its first token or its
  // first member name holds a carriage return.
  bool crLfLineEnds() const { return crLf_; }

  NodeId root() const { return 0; }
  Kind kind(NodeId id) const { return static_cast<Kind>((nodes_[id].bits >> kKindShift) & 3); }
  std::string_view name(NodeId id) const {
    const Node& n = nodes_[id];
    return std::string_view(base(n.bits & kNameSide) + nameOffset(n), n.nameLen);
  }
  std::string_view value(NodeId id) const {
    const Node& n = nodes_[id];
    if (kind(id) != Kind::kValue) return std::string_view();
    const uint64_t off = n.valueLow | (static_cast<uint64_t>((n.bits >> kHighBits) & kHighMask) << 32);
    return std::string_view(base(n.bits & kValueSide) + off, n.valueLen);
  }
  int32_t line(NodeId id) const { return nodes_[id].line; }
  // The line of the opening brace or bracket of a container.
  int32_t listLine(NodeId id) const {
    return kind(id) == Kind::kValue ? 0 : lists_[nodes_[id].valueLow].listLine;
  }
  // A container's members follow it in the arena, the first right after it.
  NodeId first(NodeId id) const { return childCount(id) == 0 ? kNoNode : id + 1; }
  NodeId next(NodeId id) const {
    const Node& n = nodes_[id];
    if (n.bits & kLastBit) return kNoNode;
    return kind(id) == Kind::kValue ? id + 1 : lists_[n.valueLow].end;
  }
  uint32_t childCount(NodeId id) const { return kind(id) == Kind::kValue ? 0 : nodes_[id].valueLen; }
  // Whether the node is a part kept apart: a container whose members or elements only the tree
  // parsed for it holds.
  bool apart(NodeId id) const { return (nodes_[id].bits & kApartBit) != 0; }
  // Whether it is a section kept apart, whose tree a cursor entering it goes on in (a level's tree
  // is had through an ElementTree).
  bool sectionApart(NodeId id) const { return (nodes_[id].bits & kSectionBit) != 0; }

  // The groups of elements of the array section kept apart at `id`, each parsed on its own by
  // takeGroup(): 0 for any other node, or when the section was not read through in one piece (it is
  // then only had whole). Every group but the last holds groupElements() elements.
  size_t groupCount(NodeId id) const;
  size_t groupElements() const { return groupElements_; }
  // The elements of such a section, 0 for any other node.
  uint64_t groupedElements(NodeId id) const { return groupCount(id) == 0 ? 0 : apartAt(id).elements; }
  // In the tree of a group, the elements of the section before the group's first one (0 in any
  // other tree): an element's position in its section is counted from there.
  uint64_t elementsBefore() const { return elementsBefore_; }

  // Whether `text` is a view of the file's bytes, which stay as long as the whole document; a text
  // laid out without its backslashes is one of the buffer of the tree that holds it, and lives as
  // long as that tree.
  bool inFile(std::string_view text) const {
    const auto at = reinterpret_cast<uintptr_t>(text.data());
    const auto begin = reinterpret_cast<uintptr_t>(bytes_);
    return at >= begin && at - begin <= size_ && text.size() <= size_ - (at - begin);
  }

  // The first member of an object with this name, or kNoNode (also for arrays and plain values).
  NodeId findMember(NodeId container, std::string_view name) const;
  // The value text of the first member `name` of an object kept apart, read from the file as far as
  // that member without a tree: empty when there is none, or when it is an object or an array.
  std::string apartMemberText(NodeId object, std::string_view name) const;
  // The next member after `member` in its object with the same name, or kNoNode: a walk on from
  // `member`, so stepping through every member of one name visits the object once.
  NodeId nextNamesake(NodeId member) const;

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
  int32_t parseRoot();
  friend class Cursor;
  friend class ElementTree;
  friend class GroupTree;

  // 24 bytes a node, in document order: a container's members follow it, each after the whole of
  // the one before. Texts are offsets of 44 bits into the file's bytes or the side buffer, the high
  // 12 bits of both in `bits`, which also holds the kind, whether the node is the last of its
  // container's members, which texts lie in the side buffer, and whether it is a part kept apart
  // (and a section).
  // A container keeps its child count in valueLen and, in valueLow, the index of its List; a part
  // kept apart has no members here.
  struct Node {
    uint32_t nameLow = 0;
    uint32_t nameLen = 0;
    uint32_t valueLow = 0;
    uint32_t valueLen = 0;
    int32_t line = 0;
    uint32_t bits = 0;
  };
  // What a container needs beyond a node: the node after its last descendant (the next member of
  // its own container, unless it is the last) and the line of its opening bracket.
  struct List {
    NodeId end = kNoNode;
    int32_t listLine = 0;
  };
  // An open container. While a part kept apart is read, the containers inside it have no node.
  struct Frame {
    NodeId node;
    NodeId last;
    uint64_t containersBefore;
    int32_t listLine;
    Kind kind;
  };
  // A place inside a part read through: the byte, the line counter, and the nodes and lists read
  // inside the part before it.
  struct Mark {
    uint64_t pos = 0;
    uint64_t line = 0;
    uint64_t nodes = 0;
    uint64_t lists = 0;
  };
  // A part kept apart: its node, its bytes from its opening bracket to after its closing one, the
  // lines of both, and what its tree holds.
  struct Apart {
    NodeId node = kNoNode;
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
  // A name index of one large object: open addressing over the object's member ids, the first
  // member of each name kept. Built only for an object looked up in often, and only a few kept.
  struct MemberIndex {
    NodeId object = kNoNode;
    uint32_t lookups = 0;
    uint64_t lastUse = 0;
    std::vector<NodeId> slots;  // empty until built; a power of two in size, kNoNode where free
  };
  static constexpr size_t kCachedIndexes = 4;
  enum class State { kMemberOrEnd, kElementOrEnd, kAfterChild, kDone };

  static constexpr int kHighBits = 12;
  static constexpr uint32_t kHighMask = (uint32_t{1} << kHighBits) - 1;
  static constexpr int kKindShift = 2 * kHighBits;
  static constexpr uint32_t kLastBit = uint32_t{1} << (kKindShift + 2);
  static constexpr uint32_t kNameSide = kLastBit << 1;
  static constexpr uint32_t kValueSide = kLastBit << 2;
  static constexpr uint32_t kApartBit = kLastBit << 3;
  static constexpr uint32_t kSectionBit = kLastBit << 4;
  static_assert(kMaxTextOffset == uint64_t{1} << (32 + kHighBits));

  // The tree of one part kept apart by `whole`, parsed by parseApart().
  struct TreeOfApart {};
  Document(TreeOfApart, const Document& whole);

  const char* base(uint32_t sideBit) const { return sideBit != 0 ? side_.data() : bytes_; }
  static uint64_t nameOffset(const Node& n) {
    return n.nameLow | (static_cast<uint64_t>(n.bits & kHighMask) << 32);
  }
  void setContainer(NodeId id, Kind kind, int32_t listLine);
  void reserve();

  // The next token of the lexer; at a stop of it, the status is set.
  Token readToken();
  // readToken() where `expected` is the likely next byte (see Lexer::nextLikely).
  Token readTokenLikely(char expected, Token likely);
  void setStatus(int32_t code);
  int32_t lineOfFault() const;
  [[noreturn]] void structuralError(std::string text, std::string advice);
  [[noreturn]] void nestedTooDeep();
  int32_t stopParse();
  void dropOpenContainers();
  void countNode();
  NodeId addNode(TextRef name, Kind kind);
  NodeId addNodeAt(TextRef name, Kind kind, int32_t line);
  void append(NodeId child);
  void openContainer(TextRef name, Kind kind);
  void openApart(TextRef name, Kind kind, bool section);
  template <bool kApart>
  bool closeContainer();
  void closeApart();
  // Where the fast path through a container ended (after its closing bracket) and what it read
  // inside it: the line counter there, the nodes and lists, the longest text (with its
  // backslashes), the deepest nesting, the container itself counted as 1, and its own elements.
  struct FastPath {
    uint64_t end = 0;
    uint64_t line = 0;
    uint64_t nodes = 0;
    uint64_t lists = 0;
    uint64_t longest = 0;
    uint64_t depth = 0;
    uint64_t elements = 0;  // of the container's own, when it is an array
  };
  // Of a path through a container that ended at a stop: the opening brackets of the containers
  // open there, the container itself first, each inside the one before.
  struct OpenAtStop {
    std::array<uint64_t, kMaxDepth + 1> at;
    size_t count = 0;
  };
  class ReadAhead;
  template <bool kBuild>
  static bool fastPath(Document* tree, const char* data, size_t limit, size_t pos, uint64_t line,
                       size_t depth, Kind kind, ReadAhead* ahead, FastPath& out,
                       std::vector<Mark>* marks = nullptr, uint64_t every = 0, OpenAtStop* open = nullptr);
  bool skimApart(Kind kind);
  template <bool kApart>
  State startValue(Token first, TextRef name);
  template <bool kApart>
  State read(State state);
  int32_t run(State state);
  void countFreedLists(uint64_t count);
  std::string describeToken(Token token, TextRef text) const;

  // Parses the part `apart` of `whole` into this document, which it empties first.
  void parseApart(const Document& whole, const Apart& apart);
  const Apart& apartAt(NodeId id) const;
  // Parses group `group` of the array section `apart` of `whole` into this document, which it
  // empties first: a root named as the section holding the group's elements.
  void parseGroup(const Document& whole, const Apart& apart, size_t group);
  // A tree for a group of the section at `id`, and its return once it is done with.
  std::unique_ptr<Document> takeGroup(NodeId id, size_t group) const;
  void giveBackGroup(NodeId id, size_t group, std::unique_ptr<Document> tree) const;
  void nameRoot(const Document& whole, const Apart& apart);
  // A tree for the part kept apart at `id`, and its return once it is done with.
  std::unique_ptr<Document> takeApart(NodeId id) const;
  void giveBack(NodeId id, std::unique_ptr<Document> tree) const;
  void keepSpare(std::unique_ptr<Document> tree) const;

  InputBytes input_;
  const char* bytes_;
  size_t size_;
  std::string side_;  // the texts that held backslashes, without them
  Console& console_;
  Limits limits_;
  Parts parts_;
  Lexer lexer_;
  int32_t status_ = kOk;
  int32_t errorLine_ = 0;
  int32_t faultLine_ = 0;
  bool partTree_ = false;  // the tree of one part kept apart by another document

  TextRef stopName_;  // the member name that lacked its colon
  bool stopAtFirstRootMember_ = false;
  bool crLf_ = false;

  std::vector<Node> nodes_;
  std::vector<List> lists_;
  std::vector<Frame> frames_;
  uint64_t containers_ = 0;       // lists created
  uint64_t liveLists_ = 0;        // lists that belong to the kept tree
  uint64_t freedLists_ = 0;       // lists freed in the run, for the dots
  uint64_t nodesApart_ = 0;       // nodes read inside the parts kept apart
  NodeId levelsArray_ = kNoNode;  // the array whose object elements are kept apart
  std::optional<Lost> lost_;
  bool levelsSeen_ = false;  // whether the root has had a member named "levels"
  std::vector<Apart> apart_;
  bool released_ = false;
  unsigned helpers_ = 0;
  size_t stretch_ = 0;
  size_t groupElements_ = 4096;
  uint64_t elementsBefore_ = 0;
  std::unique_ptr<ReadAhead> readAhead_;  // while the parse runs

  NodeId scanMembers(NodeId object, std::string_view name) const;
  void buildIndex(MemberIndex& index) const;
  NodeId lookUpIndex(const MemberIndex& index, std::string_view name) const;

  mutable std::array<MemberIndex, kCachedIndexes> memberIndexes_;
  mutable uint64_t lookupClock_ = 0;
  mutable std::mutex indexMutex_;

  // Trees of levels that are done with, kept for the next level with their storage.
  mutable std::vector<std::unique_ptr<Document>> spareTrees_;
  mutable std::mutex spareMutex_;
};

}  // namespace morv::json
