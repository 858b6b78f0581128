// A tree of text nodes: the design file's whole (a Document is one, with the file and its index of
// parts beside it) or one part of it kept apart (a section, a level, a group of a section's
// elements), parsed again when it is read and given back after it.
//
// Every value is kept as text, a view of the file's bytes or of the tree's side buffer, which holds
// the texts that had backslashes, without them. Nodes remember the line on which they were
// completed and containers the line of their opening bracket. Nodes live in one arena in document
// order: a container's members follow it, each after the whole of the one before. The tree
// guarantees that it is read only (its lookups may be made from several threads at once), and that
// a node of it stands for a part kept apart only in a Document's tree, where the Document has the
// part's place in the file.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "json/lexer.h"

namespace morv::json {

class Document;

using NodeId = uint32_t;
inline constexpr NodeId kNoNode = 0xFFFFFFFFu;

enum class Kind : uint8_t { kValue, kObject, kArray };

// Objects or arrays nested deeper than this are a structural error.
inline constexpr size_t kMaxDepth = 1000;

// Stops the run: the design holds more values than 32-bit ids number (at `line`).
[[noreturn]] void tooManyNodes(int32_t line);

class Tree {
 public:
  // A tree of the texts in the `size` bytes at `bytes` of the Document `whole`, empty until built:
  // the Document's own, or that of a part of it, built again for each part it holds.
  Tree(const char* bytes, size_t size, const Document* whole);
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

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
  // The Document this is the tree of, or the tree of one of whose parts: it has the places of the
  // parts it keeps apart, and its console takes the reports of the cursors on either.
  const Document* whole() const { return whole_; }

  // The groups of elements of the array section kept apart at `id`, each parsed on its own into a
  // GroupTree: 0 for any other node, or when the section was not read through in one piece (it is
  // then only had whole). Every group but the last holds groupElements() elements.
  size_t groupCount(NodeId id) const;
  size_t groupElements() const;
  // The elements of such a section, 0 for any other node.
  uint64_t groupedElements(NodeId id) const;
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
  // The next member after `member` in its object with the same name, or kNoNode: a walk on from
  // `member`, so stepping through every member of one name visits the object once.
  NodeId nextNamesake(NodeId member) const;

  // What builds a tree, in document order: the parse (parser.h) and the building of a part's tree
  // (part_tree.h). A container open while its members are added: its node and its last member.
  struct Open {
    NodeId node;
    NodeId last;
  };
  // The root, the first node: of no name, a plain value until made a container.
  void addRoot(int32_t line) {
    nodes_.push_back(Node{});
    nodes_.back().line = line;
    nodes_.back().bits = kLastBit;
  }
  // A node named `name` (a view of the file, or of the side buffer) completed at `line`, added
  // after all the others; it belongs to no container until appended.
  MORV_ALWAYS_INLINE NodeId add(TextRef name, Kind kind, int32_t line) {
    Node node;
    node.nameLow = static_cast<uint32_t>(name.at);
    node.nameLen = name.len;
    node.line = line;
    node.bits = static_cast<uint32_t>(name.at >> 32) | (static_cast<uint32_t>(kind) << kKindShift) |
                (name.where == TextRef::Where::kSide ? kNameSide : 0);
    nodes_.push_back(node);
    return static_cast<NodeId>(nodes_.size() - 1);
  }
  // Makes `id` a container with no members yet, its opening bracket at `listLine`.
  MORV_ALWAYS_INLINE void makeList(NodeId id, Kind kind, int32_t listLine) {
    Node& node = nodes_[id];
    node.bits = (node.bits & ~(uint32_t{3} << kKindShift)) | (static_cast<uint32_t>(kind) << kKindShift);
    node.valueLow = static_cast<uint32_t>(lists_.size());
    node.valueLen = 0;
    lists_.push_back(List{kNoNode, listLine});
  }
  // Gives the value node `id` the text `text`.
  MORV_ALWAYS_INLINE void setValue(NodeId id, TextRef text) {
    Node& node = nodes_[id];
    node.valueLow = static_cast<uint32_t>(text.at);
    node.valueLen = text.len;
    node.bits |= (static_cast<uint32_t>(text.at >> 32) << kHighBits) |
                 (text.where == TextRef::Where::kSide ? kValueSide : 0);
  }
  // Appends `child` to the members of the open container `open`.
  MORV_ALWAYS_INLINE void append(Open& open, NodeId child) {
    if (open.last != kNoNode) nodes_[open.last].bits &= ~kLastBit;
    nodes_[child].bits |= kLastBit;
    open.last = child;
    ++nodes_[open.node].valueLen;
  }
  // The container `id` has all its members: what follows it is the node added next.
  MORV_ALWAYS_INLINE void endList(NodeId id) {
    lists_[nodes_[id].valueLow].end = static_cast<NodeId>(nodes_.size());
  }
  // The node `id` was completed at `line`.
  MORV_ALWAYS_INLINE void setLine(NodeId id, int32_t line) { nodes_[id].line = line; }
  // Marks the container `id` as a part kept apart (and as a section).
  void markApart(NodeId id, bool section);
  // Drops the nodes from `id` on, and their lists.
  void dropFrom(NodeId id);
  size_t nodeCount() const { return nodes_.size(); }
  size_t listCount() const { return lists_.size(); }
  // The side buffer, which the texts with backslashes are laid out in.
  std::string& side() { return side_; }
  const std::string& side() const { return side_; }
  const char* bytes() const { return bytes_; }
  size_t size() const { return size_; }

  // Empties the tree for a part named `name` (a view of the file, or, where it is of the side
  // buffer, the text `laidOut`) of this kind, which holds about `nodes` nodes and `lists` lists, with
  // its opening bracket at `listLine` and the elements of the section before its first one: the one
  // beginning of the trees of parts and of groups alike. The whole tree is not read, so that a part
  // can be had while the parse still adds to it.
  void reset(TextRef name, std::string_view laidOut, Kind kind, int32_t listLine, uint64_t nodes,
             uint64_t lists, uint64_t elementsBefore);
  // Makes this tree the nodes of `from` up to `last`, the last of them, with their lists and side
  // buffer: `from` as it was when `last` was added.
  void copyPrefix(const Tree& from, NodeId last);
  // Room for so many nodes and lists, taken at once.
  void reserve(size_t nodes, size_t lists) {
    nodes_.reserve(nodes);
    lists_.reserve(lists);
  }
  // Empties it for good, its storage given back: nothing is left to read.
  void clear();

 private:
  // 24 bytes a node, in document order. Texts are offsets of 44 bits into the file's bytes or the
  // side buffer, the high 12 bits of both in `bits`, which also holds the kind, whether the node is
  // the last of its container's members, which texts lie in the side buffer, and whether it is a
  // part kept apart (and a section). A container keeps its child count in valueLen and, in
  // valueLow, the index of its List; a part kept apart has no members here.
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
  static constexpr uint32_t kNameSide = kLastBit << 1;
  static constexpr uint32_t kValueSide = kLastBit << 2;
  static constexpr uint32_t kApartBit = kLastBit << 3;
  static constexpr uint32_t kSectionBit = kLastBit << 4;
  static_assert(kMaxTextOffset == uint64_t{1} << (32 + kHighBits));

  const char* base(uint32_t sideBit) const { return sideBit != 0 ? side_.data() : bytes_; }
  static uint64_t nameOffset(const Node& n) {
    return n.nameLow | (static_cast<uint64_t>(n.bits & kHighMask) << 32);
  }
  NodeId scanMembers(NodeId object, std::string_view name) const;
  void buildIndex(MemberIndex& index) const;
  NodeId lookUpIndex(const MemberIndex& index, std::string_view name) const;

  const char* bytes_;
  size_t size_;
  const Document* whole_;
  std::string side_;  // the texts that held backslashes, without them
  std::vector<Node> nodes_;
  std::vector<List> lists_;
  uint64_t elementsBefore_ = 0;

  mutable std::array<MemberIndex, kCachedIndexes> memberIndexes_;
  mutable uint64_t lookupClock_ = 0;
  mutable std::mutex indexMutex_;
};

}  // namespace morv::json
