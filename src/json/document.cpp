#include "json/document.h"

#include "core/abort.h"
#include "core/text.h"

namespace morv::json {

namespace {

// Objects with more members than this get a name index on their first lookup.
constexpr uint32_t kIndexFrom = 24;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }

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

Document::Document(std::string bytes, Console& console) : bytes_(std::move(bytes)), console_(console) {
  nodes_.push_back(Node{});
  nodes_[0].line = 1;
}

Document::~Document() = default;

void Document::newLine() {
  ++line_;
  int32_t line = static_cast<int32_t>(line_);
  if (line % 1000 == 0) console_.out(cat(num(line), " lines\n"));
}

void Document::setStatus(int32_t code) {
  status_ = code;
  int32_t line = static_cast<int32_t>(line_);
  if (line == 0 && !frames_.empty()) line = nodes_[frames_.back().node].listLine;
  errorLine_ = line;
}

void Document::structuralError(std::string text) {
  setStatus(kUnexpectedToken);
  errorText_ = std::move(text);
  // Lists of unfinished members are lost with the stop; they never reach the tree.
  if (frames_.size() > 1) liveLists_ -= containers_ - frames_[1].containersBefore;
  frames_.clear();
  throw SilentAbort{errorLine_, cat(errorText_, " (found ", describeToken(token_, tokenText_), ")")};
}

Document::Token Document::readQuoted() {
  const char* data = bytes_.data();
  size_t size = bytes_.size();
  size_t start = pos_;
  size_t i = start;
  while (i < size) {
    char c = data[i];
    if (c == '"' || c == '\\' || c == '\n') break;
    ++i;
  }
  if (i < size && data[i] == '"') {
    tokenText_ = TextRef{start, static_cast<uint32_t>(i - start)};
    pos_ = i + 1;
    return Token::kValue;
  }
  // Slow path: backslashes are dropped and protect the next character, a line end is an error.
  size_t out = extra_.size();
  extra_.append(data + start, i - start);
  pos_ = i;
  for (;;) {
    if (pos_ >= size) {
      setStatus(kEndOfInput);
      return Token::kNone;
    }
    char c = data[pos_++];
    if (c == '"') break;
    if (c == '\n') {
      newLine();
      setStatus(kLineEndInText);
      return Token::kNone;
    }
    if (c == '\\') {
      if (pos_ >= size) {
        setStatus(kEndOfInput);
        return Token::kNone;
      }
      c = data[pos_++];
      if (c == '\n') newLine();
    }
    extra_.push_back(c);
  }
  tokenText_ = TextRef{out | kExtraBit, static_cast<uint32_t>(extra_.size() - out)};
  return Token::kValue;
}

Document::Token Document::readUnquoted() {
  const char* data = bytes_.data();
  size_t size = bytes_.size();
  size_t start = pos_;
  size_t i = start;
  for (;;) {
    if (i >= size) {
      pos_ = i;
      setStatus(kEndOfInput);
      return Token::kNone;
    }
    char c = data[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == ',' || c == ':' || c == ']' || c == '}' || c == '\\') break;
    ++i;
  }
  if (data[i] != '\\') {
    tokenText_ = TextRef{start, static_cast<uint32_t>(i - start)};
    pos_ = i;
    char c = data[i];
    if (c == ' ' || c == '\t') {
      ++pos_;
    } else if (c == '\n') {
      ++pos_;
      newLine();
    }
    return Token::kValue;
  }
  size_t out = extra_.size();
  extra_.append(data + start, i - start);
  pos_ = i;
  for (;;) {
    if (pos_ >= size) {
      setStatus(kEndOfInput);
      return Token::kNone;
    }
    char c = data[pos_];
    if (c == ',' || c == ':' || c == ']' || c == '}') break;  // kept for the next token
    ++pos_;
    if (c == ' ' || c == '\t') break;
    if (c == '\n') {
      newLine();
      break;
    }
    if (c == '\\') {
      if (pos_ >= size) {
        setStatus(kEndOfInput);
        return Token::kNone;
      }
      c = data[pos_++];
      if (c == '\n') newLine();
    }
    extra_.push_back(c);
  }
  tokenText_ = TextRef{out | kExtraBit, static_cast<uint32_t>(extra_.size() - out)};
  return Token::kValue;
}

Document::Token Document::readToken() {
  const char* data = bytes_.data();
  size_t size = bytes_.size();
  for (;;) {
    if (pos_ >= size) {
      setStatus(kEndOfInput);
      return token_ = Token::kNone;
    }
    char c = data[pos_];
    if (!isSpace(c)) break;
    ++pos_;
    if (c == '\n') newLine();
  }
  char c = data[pos_++];
  switch (c) {
    case '{':
      return token_ = Token::kOpenBrace;
    case '}':
      return token_ = Token::kCloseBrace;
    case '[':
      return token_ = Token::kOpenBracket;
    case ']':
      return token_ = Token::kCloseBracket;
    case ':':
      return token_ = Token::kColon;
    case ',':
      return token_ = Token::kComma;
    case '"':
      return token_ = readQuoted();
    default:
      --pos_;
      return token_ = readUnquoted();
  }
}

NodeId Document::addNode(TextRef name, Kind kind) {
  Node node;
  node.nameOff = name.off;
  node.nameLen = name.len;
  node.kind = kind;
  node.line = static_cast<int32_t>(line_);
  nodes_.push_back(node);
  return static_cast<NodeId>(nodes_.size() - 1);
}

void Document::append(NodeId child) {
  Frame& frame = frames_.back();
  Node& parent = nodes_[frame.node];
  if (frame.last == kNoNode) {
    parent.first = child;
  } else {
    nodes_[frame.last].next = child;
  }
  frame.last = child;
  ++parent.valueLen;
}

bool Document::openContainer(TextRef name, Kind kind) {
  if (frames_.size() >= kMaxDepth) structuralError("Nesting too deep");
  NodeId id = addNode(name, kind);
  nodes_[id].listLine = static_cast<int32_t>(line_);
  frames_.push_back(Frame{id, kNoNode, containers_});
  ++containers_;
  ++liveLists_;
  return true;
}

// Completes the innermost container; gives true when that was the top-level object.
bool Document::closeContainer() {
  NodeId id = frames_.back().node;
  frames_.pop_back();
  if (frames_.empty()) return true;
  nodes_[id].line = static_cast<int32_t>(line_);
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

int32_t Document::stopParse() {
  // The unfinished members of every open level are discarded, and their lists freed, here.
  if (frames_.size() > 1) {
    uint64_t discarded = containers_ - frames_[1].containersBefore;
    liveLists_ -= discarded;
    countFreedLists(discarded);
  }
  frames_.clear();
  return status_;
}

int32_t Document::parse() {
  enum class State { kMemberOrEnd, kAfterMember, kElementOrEnd, kAfterElement };
  Token token = readToken();
  if (token != Token::kOpenBrace) structuralError("File missing open '{'");
  nodes_[0].kind = Kind::kObject;
  nodes_[0].listLine = static_cast<int32_t>(line_);
  frames_.push_back(Frame{0, kNoNode, containers_});
  ++containers_;
  ++liveLists_;

  auto afterChild = [this] {
    return nodes_[frames_.back().node].kind == Kind::kArray ? State::kAfterElement : State::kAfterMember;
  };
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
      nodes_[id].valueOff = tokenText_.off;
      nodes_[id].valueLen = tokenText_.len;
    }
    append(id);
    return afterChild();
  };

  State state = State::kMemberOrEnd;
  for (;;) {
    switch (state) {
      case State::kMemberOrEnd: {
        token = readToken();
        if (status_ != kOk) return stopParse();
        if (token == Token::kCloseBrace) {
          if (closeContainer()) return status_;
          state = afterChild();
          break;
        }
        if (token != Token::kValue) {
          setStatus(kUnexpectedToken);
          return stopParse();
        }
        TextRef name = tokenText_;
        token = readToken();
        if (status_ != kOk) return stopParse();
        if (token != Token::kColon) {
          stopName_ = name;
          stopAtFirstRootMember_ = frames_.size() == 1 && nodes_[0].first == kNoNode;
          setStatus(kMissingColon);
          return stopParse();
        }
        token = readToken();
        if (status_ != kOk) return stopParse();
        state = startValue(token, name);
        break;
      }
      case State::kAfterMember:
        token = readToken();
        if (status_ != kOk) return stopParse();
        if (token == Token::kComma) {
          state = State::kMemberOrEnd;
        } else if (token == Token::kCloseBrace) {
          if (closeContainer()) return status_;
          state = afterChild();
        } else {
          structuralError("List not properly terminated");
        }
        break;
      case State::kElementOrEnd:
        token = readToken();
        if (status_ != kOk) return stopParse();
        if (token == Token::kCloseBracket) {
          if (closeContainer()) return status_;
          state = afterChild();
          break;
        }
        state = startValue(token, TextRef{});
        break;
      case State::kAfterElement:
        token = readToken();
        if (status_ != kOk) return stopParse();
        if (token == Token::kComma) {
          state = State::kElementOrEnd;
        } else if (token == Token::kCloseBracket) {
          if (closeContainer()) return status_;
          state = afterChild();
        } else {
          structuralError("Array not properly terminated");
        }
        break;
    }
  }
}

NodeId Document::findMember(NodeId container, std::string_view name) const {
  const Node& parent = nodes_[container];
  if (parent.kind != Kind::kObject) return kNoNode;
  if (parent.valueLen > kIndexFrom) {
    auto& index = memberIndexes_[container];
    if (!index) {
      index = std::make_unique<MemberIndex>();
      index->reserve(parent.valueLen);
      for (NodeId id = parent.first; id != kNoNode; id = nodes_[id].next) index->emplace(this->name(id), id);
    }
    auto found = index->find(name);
    return found == index->end() ? kNoNode : found->second;
  }
  for (NodeId id = parent.first; id != kNoNode; id = nodes_[id].next) {
    if (this->name(id) == name) return id;
  }
  return kNoNode;
}

void Document::release() {
  if (released_) return;
  released_ = true;
  countFreedLists(liveLists_);
  liveLists_ = 0;
  memberIndexes_.clear();
  std::vector<Node>().swap(nodes_);
  std::string().swap(extra_);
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
      return cat("parsing stopped: ", describeToken(token_, tokenText_), " cannot start a member");
    case kMissingColon: {
      std::string_view name = text(stopName_.off, stopName_.len);
      std::string line = cat("parsing stopped: member name ", shown(name), " is not followed by a colon (found ",
                             describeToken(token_, tokenText_), ")");
      if (stopAtFirstRootMember_ && name.find('\r') != std::string_view::npos) {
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
