// The design file's reader: a tolerant relative of JSON parsed once into a tree of text nodes.
//
// Every value is kept as text: quotes are optional, numbers and words are not interpreted, a
// backslash takes the next character literally, trailing commas are accepted. Nodes remember the
// line on which they were completed and containers the line of their opening bracket; reports and
// written line numbers come from these. The whole file stays in memory once and every text is a
// view of it (a text with backslashes is rewritten in place without them, which only ever shortens
// it); nodes live in one arena in document order, and parsing uses an explicit stack, so deep input
// never reaches the machine stack.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/console.h"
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
    "line ends (for example with dos2unix) and run the conversion again.";

class Document {
 public:
  // Takes the whole file. Progress lines and the release dots go to the console.
  Document(std::string bytes, Console& console, Limits limits = {});
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // Reads the document and gives the status code. A structural error (no opening brace, a missing
  // separator, nesting too deep) throws SilentAbort after storing its error text.
  int32_t parse();

  int32_t status() const { return status_; }
  int32_t errorLine() const { return errorLine_; }
  // One line telling where and why parsing stopped early, for the diagnostics on standard error.
  std::string stopDescription() const;
  // Whether the file showed CR LF line ends where the reading stopped: its first token or its
  // first member name holds a carriage return.
  bool crLfLineEnds() const { return crLf_; }

  NodeId root() const { return 0; }
  Kind kind(NodeId id) const { return static_cast<Kind>((nodes_[id].bits >> kKindShift) & 3); }
  std::string_view name(NodeId id) const {
    const Node& n = nodes_[id];
    return text(n.nameLow | (static_cast<uint64_t>(n.bits & kHighMask) << 32), n.nameLen);
  }
  std::string_view value(NodeId id) const {
    const Node& n = nodes_[id];
    if (kind(id) != Kind::kValue) return std::string_view();
    return text(n.valueLow | (static_cast<uint64_t>((n.bits >> kHighBits) & kHighMask) << 32), n.valueLen);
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

  // The first member of an object with this name, or kNoNode (also for arrays and plain values).
  NodeId findMember(NodeId container, std::string_view name) const;
  // The next member after `member` in its object with the same name, or kNoNode: a walk on from
  // `member`, so stepping through every member of one name visits the object once.
  NodeId nextNamesake(NodeId member) const;

  // Frees the tree: a dot for every thousandth list freed in the run, a line end after every
  // forty-thousandth. Nothing happens the second time.
  void release();
  bool released() const { return released_; }

  Console& console() const { return console_; }

 private:
  // 24 bytes a node, in document order: a container's members follow it, each after the whole of
  // the one before. Texts are offsets into the file's bytes of 44 bits, the high 12 bits of both in
  // `bits`, which also holds the kind and whether the node is the last of its container's members.
  // A container keeps its child count in valueLen and, in valueLow, the index of its List.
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
  struct Frame {
    NodeId node;
    NodeId last;
    uint64_t containersBefore;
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

  static constexpr int kHighBits = 12;
  static constexpr uint32_t kHighMask = (uint32_t{1} << kHighBits) - 1;
  static constexpr int kKindShift = 2 * kHighBits;
  static constexpr uint32_t kLastBit = uint32_t{1} << (kKindShift + 2);
  static_assert(kMaxTextOffset == uint64_t{1} << (32 + kHighBits));

  std::string_view text(uint64_t off, uint32_t len) const {
    return std::string_view(bytes_.data() + off, len);
  }
  void setContainer(NodeId id, Kind kind, int32_t listLine);

  // The next token of the lexer; at a stop of it, the status is set.
  Token readToken();
  void setStatus(int32_t code);
  [[noreturn]] void structuralError(std::string text, std::string advice);
  int32_t stopParse();
  void dropOpenContainers();
  NodeId addNode(TextRef name, Kind kind);
  void append(NodeId child);
  bool openContainer(TextRef name, Kind kind);
  bool closeContainer();
  void countFreedLists(uint64_t count);
  std::string describeToken(Token token, TextRef text) const;

  std::string bytes_;
  Console& console_;
  Lexer lexer_;
  int32_t status_ = kOk;
  int32_t errorLine_ = 0;

  TextRef stopName_;  // the member name that lacked its colon
  bool stopAtFirstRootMember_ = false;
  bool crLf_ = false;

  std::vector<Node> nodes_;
  std::vector<List> lists_;
  std::vector<Frame> frames_;
  uint64_t containers_ = 0;  // lists created
  uint64_t liveLists_ = 0;   // lists that belong to the kept tree
  uint64_t freedLists_ = 0;  // lists freed in the run, for the dots
  bool released_ = false;

  NodeId scanMembers(NodeId object, std::string_view name) const;
  void buildIndex(MemberIndex& index) const;
  NodeId lookUpIndex(const MemberIndex& index, std::string_view name) const;

  mutable std::array<MemberIndex, kCachedIndexes> memberIndexes_;
  mutable uint64_t lookupClock_ = 0;
  mutable std::mutex indexMutex_;
};

}  // namespace morv::json
