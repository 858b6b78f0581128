#include "json/document.h"

#include <array>
#include <cstring>
#include <new>

#include "core/abort.h"
#include "core/text.h"
#include "core/words.h"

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

struct Separators {
  size_t commas = 0;
  size_t openings = 0;  // '[' and '{'
};

// The commas and opening brackets of the text: in blocks whose counts fit 32 bits, a loop the
// compiler turns into vector code.
Separators countSeparators(std::string_view data) {
  Separators counts;
  constexpr size_t kBlock = size_t{1} << 16;
  for (size_t i = 0; i < data.size();) {
    const size_t end = data.size() - i < kBlock ? data.size() : i + kBlock;
    uint32_t commas = 0;
    uint32_t openings = 0;
    for (; i < end; ++i) {
      const unsigned char c = static_cast<unsigned char>(data[i]);
      commas += c == ',';
      openings += (c == '[') | (c == '{');
    }
    counts.commas += commas;
    counts.openings += openings;
  }
  return counts;
}

std::string shown(std::string_view text) {
  constexpr size_t kMax = 40;
  std::string out = "'";
  for (size_t i = 0; i < text.size() && i < kMax; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 32 || c == 127) {
      static const char* const kHex = "0123456789abcdef";
      out += c == '\r' ? std::string("\\r") : std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > kMax) out += "...";
  return out + "'";
}

}  // namespace

Document::Document(std::string bytes, Console& console, Limits limits)
    : bytes_(std::move(bytes)), console_(console), lexer_(bytes_.data(), bytes_.size(), console, limits) {
  // Every node but the root follows a comma or an opening bracket, or is the last of its list: the
  // count of these bytes bounds the node count closely, so the arena is allocated once.
  // The opening brackets bound the lists likewise.
  const Separators counts = countSeparators(bytes_);
  const size_t commas = counts.commas;
  const size_t brackets = counts.openings;
  try {
    nodes_.reserve(commas + brackets + 2);
    lists_.reserve(brackets + 1);
  } catch (const std::bad_alloc&) {
    // Commas inside texts can make the bound far too high; then the arena grows as it goes.
  }
  nodes_.push_back(Node{});
  nodes_[0].line = 1;
  nodes_[0].bits = kLastBit;
}

void Document::setContainer(NodeId id, Kind kind, int32_t listLine) {
  Node& node = nodes_[id];
  node.bits = (node.bits & ~(uint32_t{3} << kKindShift)) | (static_cast<uint32_t>(kind) << kKindShift);
  node.valueLow = static_cast<uint32_t>(lists_.size());
  node.valueLen = 0;
  lists_.push_back(List{kNoNode, listLine});
}

Document::~Document() = default;

Token Document::readToken() {
  const Token token = lexer_.next();
  if (token == Token::kNone) setStatus(lexer_.stop());  // the lexer gives nothing only where it stops
  return token;
}

void Document::setStatus(int32_t code) {
  status_ = code;
  int32_t line = static_cast<int32_t>(lexer_.line());
  if (line == 0 && !frames_.empty()) line = listLine(frames_.back().node);
  errorLine_ = line;
}

void Document::structuralError(std::string text, std::string advice) {
  setStatus(kUnexpectedToken);
  // Lists of unfinished members are lost with the stop; they never reach the tree.
  if (frames_.size() > 1) liveLists_ -= containers_ - frames_[1].containersBefore;
  dropOpenContainers();
  throw SilentAbort{errorLine_, cat(text, " (found ", describeToken(lexer_.token(), lexer_.text()), ")"),
                    std::move(advice)};
}

NodeId Document::addNode(TextRef name, Kind kind) {
  if (nodes_.size() >= kNoNode) {
    abortConversion("Design file too large", static_cast<int32_t>(lexer_.line()),
                    "The design holds more values than the reader can number (about four thousand "
                    "million): split the design.");
  }
  Node node;
  node.nameLow = static_cast<uint32_t>(name.off);
  node.nameLen = name.len;
  node.line = static_cast<int32_t>(lexer_.line());
  node.bits = static_cast<uint32_t>(name.off >> 32) | (static_cast<uint32_t>(kind) << kKindShift);
  nodes_.push_back(node);
  return static_cast<NodeId>(nodes_.size() - 1);
}

void Document::append(NodeId child) {
  Frame& frame = frames_.back();
  if (frame.last != kNoNode) nodes_[frame.last].bits &= ~kLastBit;
  nodes_[child].bits |= kLastBit;
  frame.last = child;
  ++nodes_[frame.node].valueLen;
}

bool Document::openContainer(TextRef name, Kind kind) {
  if (frames_.size() >= kMaxDepth) {
    structuralError("Nesting too deep",
                    "Objects and arrays are nested more than 1000 deep here: the design file is damaged at "
                    "this line.");
  }
  NodeId id = addNode(name, kind);
  setContainer(id, kind, static_cast<int32_t>(lexer_.line()));
  frames_.push_back(Frame{id, kNoNode, containers_});
  ++containers_;
  ++liveLists_;
  return true;
}

// Completes the innermost container; gives true when that was the top-level object.
bool Document::closeContainer() {
  NodeId id = frames_.back().node;
  frames_.pop_back();
  lists_[nodes_[id].valueLow].end = static_cast<NodeId>(nodes_.size());
  if (frames_.empty()) return true;
  nodes_[id].line = static_cast<int32_t>(lexer_.line());
  append(id);
  return false;
}

void Document::countFreedLists(uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) {
    ++freedLists_;
    if (freedLists_ % 1000 == 0) {
      console_.out(".");
      if (freedLists_ % 40000 == 0) console_.out("\n");
    }
  }
}

// Forgets the containers still open but the root: the unfinished member of the root and all that
// follows it lie at the end of the arena, and go.
void Document::dropOpenContainers() {
  if (frames_.size() > 1) {
    const NodeId unfinished = frames_[1].node;
    lists_.resize(nodes_[unfinished].valueLow);
    nodes_.resize(unfinished);
  }
  frames_.clear();
}

int32_t Document::stopParse() {
  // The unfinished members of every open level are discarded, and their lists freed, here.
  if (frames_.size() > 1) {
    uint64_t discarded = containers_ - frames_[1].containersBefore;
    liveLists_ -= discarded;
    countFreedLists(discarded);
  }
  dropOpenContainers();
  return status_;
}

int32_t Document::parse() {
  enum class State { kMemberOrEnd, kElementOrEnd, kAfterChild };
  Token token = readToken();
  if (token != Token::kOpenBrace) {
    // A file with CR LF line ends that begins with one: its first token is the carriage return.
    crLf_ =
        token == Token::kValue && text(lexer_.text().off, lexer_.text().len).find('\r') != std::string::npos;
    structuralError("File missing open '{'",
                    crLf_ ? std::string(kCrLfAdvice)
                          : "The design file must begin with '{': this is not a design file, or its start is "
                            "damaged.");
  }
  setContainer(0, Kind::kObject, static_cast<int32_t>(lexer_.line()));
  frames_.push_back(Frame{0, kNoNode, containers_});
  ++containers_;
  ++liveLists_;

  // Starts a member or element whose value begins with `token`; gives the state that follows.
  auto startValue = [&](Token first, TextRef name) {
    if (first == Token::kOpenBrace) {
      openContainer(name, Kind::kObject);
      return State::kMemberOrEnd;
    }
    if (first == Token::kOpenBracket) {
      openContainer(name, Kind::kArray);
      return State::kElementOrEnd;
    }
    NodeId id = addNode(name, Kind::kValue);
    if (first == Token::kValue) {
      Node& node = nodes_[id];
      node.valueLow = static_cast<uint32_t>(lexer_.text().off);
      node.valueLen = lexer_.text().len;
      node.bits |= static_cast<uint32_t>(lexer_.text().off >> 32) << kHighBits;
    }
    append(id);
    return State::kAfterChild;
  };

  State state = State::kMemberOrEnd;
  for (;;) {
    switch (state) {
      case State::kMemberOrEnd: {
        token = readToken();
        if (status_ != kOk) return stopParse();
        if (token == Token::kCloseBrace) {
          if (closeContainer()) return status_;
          state = State::kAfterChild;
          break;
        }
        if (token != Token::kValue) {
          setStatus(kUnexpectedToken);
          return stopParse();
        }
        TextRef name = lexer_.text();
        token = readToken();
        if (status_ != kOk) return stopParse();
        if (token != Token::kColon) {
          stopName_ = name;
          stopAtFirstRootMember_ = frames_.size() == 1 && first(0) == kNoNode;
          crLf_ = stopAtFirstRootMember_ && text(name.off, name.len).find('\r') != std::string_view::npos;
          setStatus(kMissingColon);
          return stopParse();
        }
        token = readToken();
        if (status_ != kOk) return stopParse();
        state = startValue(token, name);
        break;
      }
      case State::kElementOrEnd:
        token = readToken();
        if (status_ != kOk) return stopParse();
        if (token == Token::kCloseBracket) {
          if (closeContainer()) return status_;
          state = State::kAfterChild;
          break;
        }
        state = startValue(token, TextRef{});
        break;
      case State::kAfterChild: {
        // A comma or the closing bracket of the container being read; anything else is a stop.
        const bool array = kind(frames_.back().node) == Kind::kArray;
        token = readToken();
        if (status_ != kOk) return stopParse();
        if (token == Token::kComma) {
          state = array ? State::kElementOrEnd : State::kMemberOrEnd;
        } else if (token == (array ? Token::kCloseBracket : Token::kCloseBrace)) {
          if (closeContainer()) return status_;
        } else {
          const std::string found = describeToken(lexer_.token(), lexer_.text());
          structuralError(array ? "Array not properly terminated" : "List not properly terminated",
                          cat("A comma or a closing ", array ? "bracket" : "brace", " is missing before ",
                              found, ": add the one that belongs there."));
        }
        break;
      }
    }
  }
}

NodeId Document::scanMembers(NodeId object, std::string_view name) const {
  if (childCount(object) == 0) return kNoNode;
  // The length and then the first eight bytes (the first byte of a shorter name) rule out most
  // members before the rest of the bytes are compared.
  const size_t length = name.size();
  const char* wanted = name.data();
  const uint64_t head = length >= 8 ? words::load(wanted) : 0;
  const char lead = length == 0 ? '\0' : wanted[0];
  const char* bytes = bytes_.data();
  for (NodeId id = object + 1;;) {
    const Node& n = nodes_[id];
    if (n.nameLen == length) {
      const char* text = bytes + (n.nameLow | (static_cast<uint64_t>(n.bits & kHighMask) << 32));
      if (length >= 8) {
        if (words::load(text) == head && std::memcmp(text + 8, wanted + 8, length - 8) == 0) return id;
      } else if (length == 0 || (text[0] == lead && std::memcmp(text, wanted, length) == 0)) {
        return id;
      }
    }
    if (n.bits & kLastBit) return kNoNode;
    id = static_cast<Kind>((n.bits >> kKindShift) & 3) == Kind::kValue ? id + 1 : lists_[n.valueLow].end;
  }
}

void Document::buildIndex(MemberIndex& index) const {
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

NodeId Document::lookUpIndex(const MemberIndex& index, std::string_view name) const {
  const size_t mask = index.slots.size() - 1;
  for (size_t slot = hashName(name) & mask;; slot = (slot + 1) & mask) {
    const NodeId id = index.slots[slot];
    if (id == kNoNode || this->name(id) == name) return id;
  }
}

NodeId Document::findMember(NodeId container, std::string_view name) const {
  if (kind(container) != Kind::kObject) return kNoNode;
  if (childCount(container) <= kIndexFrom) return scanMembers(container, name);
  // A large object: its entry in the cache (the least recently used one is taken over), an index
  // once it has been looked up in often enough. Levels converted side by side share the cache.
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

NodeId Document::nextNamesake(NodeId member) const {
  const std::string_view wanted = name(member);
  for (NodeId id = next(member); id != kNoNode; id = next(id)) {
    if (name(id) == wanted) return id;
  }
  return kNoNode;
}

void Document::release() {
  if (released_) return;
  released_ = true;
  countFreedLists(liveLists_);
  liveLists_ = 0;
  for (MemberIndex& index : memberIndexes_) index = MemberIndex{};
  std::vector<Node>().swap(nodes_);
  std::vector<List>().swap(lists_);
  std::string().swap(bytes_);
}

std::string Document::describeToken(Token token, TextRef text) const {
  switch (token) {
    case Token::kNone:
      return "nothing";
    case Token::kValue:
      return shown(this->text(text.off, text.len));
    case Token::kColon:
      return "':'";
    case Token::kOpenBrace:
      return "'{'";
    case Token::kCloseBrace:
      return "'}'";
    case Token::kOpenBracket:
      return "'['";
    case Token::kCloseBracket:
      return "']'";
    case Token::kComma:
      return "','";
  }
  return {};
}

std::string Document::stopDescription() const {
  switch (status_) {
    case kEndOfInput:
      return "parsing stopped: the file ends inside the document";
    case kUnexpectedToken:
      return cat("parsing stopped: ", describeToken(lexer_.token(), lexer_.text()), " cannot start a member");
    case kMissingColon: {
      std::string_view name = text(stopName_.off, stopName_.len);
      std::string line =
          cat("parsing stopped: member name ", shown(name), " is not followed by a colon (found ",
              describeToken(lexer_.token(), lexer_.text()), ")");
      if (crLf_) {
        line += "; the file has CR LF line ends, which the reader does not accept";
      }
      return line;
    }
    case kLineEndInText:
      return "parsing stopped: a line end inside a quoted text";
    default:
      return {};
  }
}

}  // namespace morv::json
