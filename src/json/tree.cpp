#include "json/tree.h"

#include <cstring>

#include "core/abort.h"
#include "core/words.h"
#include "json/document.h"

namespace morv::json {

namespace {

// Objects with more members than this are worth a name index once they have been looked up in
// kIndexAfter times; smaller ones, and the first lookups of large ones, are a walk over the members.
constexpr uint32_t kIndexFrom = 64;
constexpr uint32_t kIndexAfter = 8;

// Eight bytes at a time, mixed by a multiplication; the tail as one word.
uint64_t hashName(std::string_view name) {
  constexpr uint64_t kMix = 0x9e3779b97f4a7c15ull;
  uint64_t hash = name.size() * kMix;
  size_t i = 0;
  for (; i + 8 <= name.size(); i += 8) {
    hash = (hash ^ words::load(name.data() + i)) * kMix;
    hash ^= hash >> 32;
  }
  uint64_t tail = 0;
  for (size_t k = 0; i + k < name.size(); ++k)
    tail |= uint64_t{static_cast<unsigned char>(name[i + k])} << (8 * k);
  hash = (hash ^ tail) * kMix;
  return hash ^ (hash >> 29);
}

}  // namespace

void tooManyNodes(int32_t line) {
  abortConversion("Design file too large", line,
                  "The design holds more values than the reader can number (about four thousand "
                  "million): split the design.");
}

Tree::Tree(const char* bytes, size_t size, const Document* whole)
    : bytes_(bytes), size_(size), whole_(whole) {}

size_t Tree::groupCount(NodeId id) const {
  if (id >= nodes_.size() || !sectionApart(id) || kind(id) != Kind::kArray) return 0;
  return whole_->groupsOf(id);
}

size_t Tree::groupElements() const {
  return whole_->groupElements_;
}

uint64_t Tree::groupedElements(NodeId id) const {
  return groupCount(id) == 0 ? 0 : whole_->partAt(id).elements;
}

void Tree::markApart(NodeId id, bool section) {
  nodes_[id].bits |= kApartBit | (section ? kSectionBit : 0);
}

void Tree::dropFrom(NodeId id) {
  lists_.resize(nodes_[id].valueLow);
  nodes_.resize(id);
}

// The root of a part's tree has the part's name, as its node has in the whole tree (an element's is
// empty): a stop inside the part names it.
void Tree::reset(TextRef name, std::string_view laidOut, Kind kind, int32_t listLine, uint64_t nodes,
                 uint64_t lists, uint64_t elementsBefore) {
  nodes_.clear();
  lists_.clear();
  side_.clear();
  for (MemberIndex& index : memberIndexes_) index = MemberIndex{};
  elementsBefore_ = elementsBefore;
  reserve(nodes, lists);
  if (name.where == TextRef::Where::kSide) {
    name = TextRef{name.off, 0, static_cast<uint32_t>(laidOut.size()), TextRef::Where::kSide};
    side_.append(laidOut);
  }
  add(name, Kind::kValue, 0);
  nodes_[0].bits |= kLastBit;
  makeList(0, kind, listLine);
}

void Tree::copyPrefix(const Tree& from, NodeId last) {
  nodes_.assign(from.nodes_.begin(), from.nodes_.begin() + last + 1);
  lists_ = from.lists_;
  side_ = from.side_;
  for (MemberIndex& index : memberIndexes_) index = MemberIndex{};
  elementsBefore_ = 0;
}

void Tree::clear() {
  for (MemberIndex& index : memberIndexes_) index = MemberIndex{};
  std::vector<Node>().swap(nodes_);
  std::vector<List>().swap(lists_);
  std::string().swap(side_);
}

NodeId Tree::scanMembers(NodeId object, std::string_view name) const {
  if (childCount(object) == 0) return kNoNode;
  // The length rules out most members before a byte is compared.
  const size_t length = name.size();
  const char* wanted = name.data();
  for (NodeId id = object + 1;;) {
    const Node& n = nodes_[id];
    if (n.nameLen == length && words::sameBytes(base(n.bits & kNameSide) + nameOffset(n), wanted, length)) {
      return id;
    }
    if (n.bits & kLastBit) return kNoNode;
    id = static_cast<Kind>((n.bits >> kKindShift) & 3) == Kind::kValue ? id + 1 : lists_[n.valueLow].end;
  }
}

void Tree::buildIndex(MemberIndex& index) const {
  size_t size = 16;
  while (size < size_t{2} * childCount(index.object)) size *= 2;
  index.slots.assign(size, kNoNode);
  const size_t mask = size - 1;
  for (NodeId id = first(index.object); id != kNoNode; id = next(id)) {
    const std::string_view wanted = name(id);
    for (size_t slot = hashName(wanted) & mask;; slot = (slot + 1) & mask) {
      if (index.slots[slot] == kNoNode) {
        index.slots[slot] = id;
        break;
      }
      if (name(index.slots[slot]) == wanted) break;  // an earlier member of that name stays
    }
  }
}

NodeId Tree::lookUpIndex(const MemberIndex& index, std::string_view name) const {
  const size_t mask = index.slots.size() - 1;
  for (size_t slot = hashName(name) & mask;; slot = (slot + 1) & mask) {
    const NodeId id = index.slots[slot];
    if (id == kNoNode || this->name(id) == name) return id;
  }
}

NodeId Tree::findMember(NodeId container, std::string_view name) const {
  if (kind(container) != Kind::kObject) return kNoNode;
  if (childCount(container) <= kIndexFrom) return scanMembers(container, name);
  // A large object: its entry in the cache (the least recently used one is taken over), an index
  // once it has been looked up in often enough. Stages reading one tree side by side share the cache.
  std::lock_guard<std::mutex> lock(indexMutex_);
  ++lookupClock_;
  MemberIndex* entry = nullptr;
  MemberIndex* oldest = &memberIndexes_[0];
  for (MemberIndex& index : memberIndexes_) {
    if (index.object == container) {
      entry = &index;
      break;
    }
    if (index.lastUse < oldest->lastUse) oldest = &index;
  }
  if (entry == nullptr) {
    entry = oldest;
    entry->object = container;
    entry->lookups = 0;
    entry->slots.clear();
  }
  entry->lastUse = lookupClock_;
  if (entry->slots.empty() && ++entry->lookups > kIndexAfter) buildIndex(*entry);
  return entry->slots.empty() ? scanMembers(container, name) : lookUpIndex(*entry, name);
}

NodeId Tree::nextNamesake(NodeId member) const {
  const std::string_view wanted = name(member);
  for (NodeId id = next(member); id != kNoNode; id = next(id)) {
    if (name(id) == wanted) return id;
  }
  return kNoNode;
}

}  // namespace morv::json
