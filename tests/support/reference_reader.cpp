#include "support/reference_reader.h"

#include <cstring>
#include <new>

#include "core/abort.h"
#include "core/text.h"
#include "core/words.h"

namespace morv::json::reference {

namespace {

// The position of the first '"', '\\' or line end from `i`, or `size`.
size_t findQuotedStop(const char* data, size_t i, size_t size) {
  while (i + 8 <= size) {
    const uint64_t word = words::load(data + i);
    const uint64_t mask =
        words::bytesEqual(word, '"') | words::bytesEqual(word, '\\') | words::bytesEqual(word, '\n');
    if (mask != 0) return i + words::firstFlagged(mask);
    i += 8;
  }
  while (i < size && data[i] != '"' && data[i] != '\\' && data[i] != '\n') ++i;
  return i;
}

// The bytes that end an unquoted text.
constexpr std::array<bool, 256> kUnquotedStops = [] {
  std::array<bool, 256> stops{};
  for (unsigned char c : std::string_view(" \t\n,:]}\\")) stops[c] = true;
  return stops;
}();

}  // namespace

void Lexer::newLine() {
  if (line_ >= static_cast<uint32_t>(limits_.maxLine)) {
    abortConversion("Design file too large", static_cast<int32_t>(line_),
                    "The design has more lines than the reader can number: split the design.");
  }
  ++line_;
  int32_t line = static_cast<int32_t>(line_);
  if (line % 1000 == 0) console_.out(cat(num(line), " lines\n"));
}

TextRef Lexer::textRef(uint64_t off, size_t len) const {
  if (len > limits_.maxTextLength || off >= kMaxTextOffset) {
    abortConversion("Design file too large", static_cast<int32_t>(line_),
                    "The design holds a text longer than 4 GB, or text beyond its first 16 TB: split the "
                    "design.");
  }
  return TextRef{off, static_cast<uint32_t>(len)};
}

// The character after a backslash, taken literally; false at the end of the input.
bool Lexer::readProtected(char& c) {
  if (pos_ >= size_) {
    stop_ = kEndOfInput;
    return false;
  }
  c = data_[pos_++];
  if (c == '\n') newLine();
  return true;
}

Token Lexer::readQuoted() {
  const char* data = data_;
  const size_t size = size_;
  size_t start = pos_;
  size_t i = findQuotedStop(data, start, size);
  if (i < size && data[i] == '"') {
    text_ = textRef(start, i - start);
    pos_ = i + 1;
    return Token::kValue;
  }
  // Slow path: backslashes are dropped and protect the next character, a line end is an error. The
  // text is rewritten in place, behind the reading position.
  char* write = data_ + i;
  pos_ = i;
  for (;;) {
    if (pos_ >= size) {
      stop_ = kEndOfInput;
      return Token::kNone;
    }
    char c = data[pos_++];
    if (c == '"') break;
    if (c == '\n') {
      newLine();
      stop_ = kLineEndInText;
      return Token::kNone;
    }
    if (c == '\\' && !readProtected(c)) return Token::kNone;
    *write++ = c;
  }
  text_ = textRef(start, static_cast<size_t>(write - (data_ + start)));
  return Token::kValue;
}

Token Lexer::readUnquoted() {
  const char* data = data_;
  const size_t size = size_;
  size_t start = pos_;
  size_t i = start;
  for (;;) {
    if (i >= size) {
      pos_ = i;
      stop_ = kEndOfInput;
      return Token::kNone;
    }
    if (kUnquotedStops[static_cast<unsigned char>(data[i])]) break;
    ++i;
  }
  if (data[i] != '\\') {
    text_ = textRef(start, i - start);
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
  char* write = data_ + i;
  pos_ = i;
  for (;;) {
    if (pos_ >= size) {
      stop_ = kEndOfInput;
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
    if (c == '\\' && !readProtected(c)) return Token::kNone;
    *write++ = c;
  }
  text_ = textRef(start, static_cast<size_t>(write - (data_ + start)));
  return Token::kValue;
}

namespace {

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

void Document::release() {
  if (released_) return;
  released_ = true;
  countFreedLists(liveLists_);
  liveLists_ = 0;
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

}  // namespace morv::json::reference
