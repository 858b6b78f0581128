#include "json/parser.h"

#include <algorithm>

#include "core/abort.h"
#include "core/text.h"
#include "json/document.h"
#include "json/part_tree.h"
#include "json/read_ahead.h"

namespace morv::json {

namespace {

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

void FreedLists::count(uint64_t lists) {
  if (console_ == nullptr) return;
  for (uint64_t i = 0; i < lists; ++i) {
    ++freed_;
    if (freed_ % 1000 == 0) {
      console_->out(".");
      if (freed_ % 40000 == 0) console_->out("\n");
    }
  }
}

Parser::Parser(Tree& tree, const char* data, size_t size, Console* console, Limits limits, FreedLists& freed)
    : tree_(tree),
      bytes_(data),
      size_(size),
      limits_(limits),
      freed_(freed),
      lexer_(data, size, console, limits, tree.side()) {}

Token Parser::readToken() {
  const Token token = lexer_.next();
  if (lexer_.stop() != kOk) setStatus(lexer_.stop());
  return token;
}

Token Parser::readTokenLikely(char expected, Token likely) {
  const Token token = lexer_.nextLikely(expected, likely);
  if (lexer_.stop() != kOk) setStatus(lexer_.stop());
  return token;
}

void Parser::setStatus(int32_t code) {
  status_ = code;
  int32_t line = static_cast<int32_t>(lexer_.line());
  if (line == 0 && !frames_.empty()) line = frames_.back().listLine;
  errorLine_ = line;
  faultLine_ = lineOfFault();
}

void Parser::structuralError(std::string text, std::string advice) {
  setStatus(kUnexpectedToken);
  // Lists of unfinished members are lost with the stop; they never reach the tree.
  if (frames_.size() > 1) liveLists_ -= containers_ - frames_[1].containersBefore;
  dropOpenContainers();
  throw SilentAbort{errorLine_, cat(text, " (found ", describeToken(lexer_.token(), lexer_.text()), ")"),
                    std::move(advice)};
}

void Parser::nestedTooDeep() {
  structuralError("Nesting too deep",
                  "Objects and arrays are nested more than 1000 deep here: the design file is damaged at "
                  "this line.");
}

// A node, counted against what 32-bit ids can number whether it is kept or not.
void Parser::countNode() {
  if (tree_.nodeCount() + nodesApart_ >= kNoNode) tooManyNodes(static_cast<int32_t>(lexer_.line()));
}

NodeId Parser::addNode(TextRef name, Kind kind) {
  countNode();
  return tree_.add(name, kind, static_cast<int32_t>(lexer_.line()));
}

void Parser::openContainer(TextRef name, Kind kind) {
  if (frames_.size() >= kMaxDepth) nestedTooDeep();
  const int32_t listLine = static_cast<int32_t>(lexer_.line());
  NodeId id = addNode(name, kind);
  tree_.makeList(id, kind, listLine);
  frames_.push_back(Frame{{id, kNoNode}, containers_, listLine, kind});
  ++containers_;
  ++liveLists_;
}

// A part kept apart: a node of its own, with a list, but nothing below it; what lies inside is read
// with every check and count and left out.
void Parser::openApart(TextRef name, Kind kind, bool section) {
  if (frames_.size() >= kMaxDepth) nestedTooDeep();
  const int32_t listLine = static_cast<int32_t>(lexer_.line());
  NodeId id = addNode(name, kind);
  tree_.makeList(id, kind, listLine);
  tree_.markApart(id, section);
  Part part;
  part.node = id;
  part.name = name;
  if (name.where == TextRef::Where::kSide) part.laidOutName = Lexer::spelled(bytes_, tree_.side(), name);
  part.section = section;
  part.kind = kind;
  part.begin = lexer_.position() - 1;
  part.listLine = listLine;
  part.nodes = nodesApart_;  // for now, the counts before it
  part.lists = containers_ + 1;
  inParts_->parts.add(std::move(part));
  frames_.push_back(Frame{{id, kNoNode}, containers_, listLine, kind});
  ++containers_;
  ++liveLists_;
  lexer_.setEscapes(Lexer::Escapes::kMeasure);
}

void Parser::closeApart() {
  const NodeId id = frames_.back().open.node;
  frames_.pop_back();
  const int32_t line = static_cast<int32_t>(lexer_.line());
  tree_.endList(id);
  tree_.setLine(id, line);
  tree_.append(frames_.back().open, id);
  Part& part = inParts_->parts.last();
  part.end = lexer_.position();
  part.line = line;
  part.nodes = 1 + (nodesApart_ - part.nodes);
  part.lists = 1 + (containers_ - part.lists);
  lexer_.setEscapes(Lexer::Escapes::kLayOut);
  // Read again only when the part is.
  inParts_->input.forget(part.begin, part.end);
  if (PartsFound* const found = inParts_->found) {
    if (part.section) {
      found->section(id);
    } else {
      found->level(id);
    }
  }
}

// Reads a part kept apart through. On the read-through the parse reads the same tokens, counts the
// same nodes, lists and lines, and prints the same progress lines (there is nothing else it could
// print meanwhile), so the part is taken as the parse would have left it when the reading stays
// within the limits. Else nothing changes, and the parse reads the part itself.
bool Parser::skimApart(Kind kind) {
  Reading path;
  const size_t opening = lexer_.position() - 1;
  ReadAhead* const ahead = inParts_->ahead;
  const Reading* read = ahead != nullptr ? ahead->at(opening) : nullptr;
  // The elements of an array section read through here are marked in groups.
  std::vector<Mark> marks;
  GroupMarks grouping{marks, inParts_->groupElements, inParts_->input};
  const bool grouped =
      kind == Kind::kArray && inParts_->groupElements != 0 && tree_.sectionApart(frames_.back().open.node);
  if (read != nullptr && frames_.size() + read->depth - 1 <= kMaxDepth) {
    path = *read;
    path.line += lexer_.line();
  } else if (!readThrough(bytes_, size_, opening + 1, lexer_.line(), frames_.size(), kind, ahead, path,
                          grouped ? &grouping : nullptr)) {
    return false;
  }
  if (path.line > static_cast<uint64_t>(limits_.maxLine) || path.longest > limits_.maxTextLength ||
      path.end > kMaxTextOffset || tree_.nodeCount() + nodesApart_ + path.nodes >= kNoNode) {
    return false;
  }
  if (!marks.empty()) {
    Part& part = inParts_->parts.last();
    part.elements = path.elements;
    marks.push_back(Mark{path.end - 1, path.line, path.nodes, path.lists});
    part.marks = std::move(marks);
  }
  nodesApart_ += path.nodes;
  containers_ += path.lists;
  liveLists_ += path.lists;
  lexer_.skipTo(path.end, static_cast<uint32_t>(path.line),
                kind == Kind::kArray ? Token::kCloseBracket : Token::kCloseBrace);
  closeApart();
  return true;
}

// Completes the innermost container. In the tree: gives true when that was the top-level object.
// Inside a part kept apart: gives true when that was the part itself.
template <bool kApart>
bool Parser::closeContainer() {
  if constexpr (kApart) {
    if (frames_.back().open.node != kNoNode) {
      closeApart();
      return true;
    }
    frames_.pop_back();
    return false;
  } else {
    const NodeId id = frames_.back().open.node;
    frames_.pop_back();
    tree_.endList(id);
    if (frames_.empty()) return true;
    tree_.setLine(id, static_cast<int32_t>(lexer_.line()));
    tree_.append(frames_.back().open, id);
    if (id == levelsArray_ && inParts_ != nullptr && inParts_->found != nullptr)
      inParts_->found->levelsClosed();
    return false;
  }
}

// Forgets the containers still open but the root: the unfinished member of the root and all that
// follows it lie at the end of the arena, and go.
void Parser::dropOpenContainers() {
  if (frames_.size() > 1 && frames_[1].open.node != kNoNode) {
    const NodeId unfinished = frames_[1].open.node;
    LostSection& lost = lost_.emplace();
    lost.section = tree_.name(unfinished);
    lost.line = frames_[1].listLine;
    lost.levels = unfinished == levelsArray_;
    // The levels read whole before the stop: parts kept apart, one node each, up to the one the
    // stop is in.
    const NodeId stopped = frames_.size() > 2 ? frames_[2].open.node : kNoNode;
    for (NodeId level = unfinished + 1; lost.levels && level < tree_.nodeCount() && level != stopped;
         ++level) {
      if (!tree_.apart(level) || tree_.kind(level) != Kind::kObject) break;
      const PartSource source{tree_, inParts_->input, limits_};
      lost.levelIds.push_back(partMemberText(source, inParts_->parts.at(level), "id"));
    }
  }
  if (frames_.size() > 1) tree_.dropFrom(frames_[1].open.node);
  frames_.clear();
}

int32_t Parser::stopParse() {
  // The unfinished members of every open level are discarded, and their lists freed, here.
  if (frames_.size() > 1) {
    uint64_t discarded = containers_ - frames_[1].containersBefore;
    liveLists_ -= discarded;
    freed_.count(discarded);
  }
  dropOpenContainers();
  return status_;
}

// Starts a member or element whose value begins with `first`; gives the state that follows.
template <bool kApart>
Parser::State Parser::startValue(Token first, TextRef name) {
  if (first == Token::kOpenBrace || first == Token::kOpenBracket) {
    const Kind kind = first == Token::kOpenBrace ? Kind::kObject : Kind::kArray;
    if constexpr (kApart) {
      if (frames_.size() >= kMaxDepth) nestedTooDeep();
      countNode();
      ++nodesApart_;
      frames_.push_back(Frame{{kNoNode, kNoNode}, containers_, static_cast<int32_t>(lexer_.line()), kind});
      ++containers_;
      ++liveLists_;
    } else {
      openContainer(name, kind);
    }
    return kind == Kind::kObject ? State::kMemberOrEnd : State::kElementOrEnd;
  }
  if constexpr (kApart) {
    countNode();
    ++nodesApart_;
  } else {
    NodeId id = addNode(name, Kind::kValue);
    if (first == Token::kValue) tree_.setValue(id, lexer_.text());
    tree_.append(frames_.back().open, id);
  }
  return State::kAfterChild;
}

// The parse in one of its two modes: building the tree, or reading through a part kept apart.
// Gives kDone when the parse has ended, else the state to go on with in the other mode.
template <bool kApart>
Parser::State Parser::read(State state) {
  Token token;
  for (;;) {
    switch (state) {
      case State::kMemberOrEnd: {
        token = readTokenLikely('"', Token::kValue);
        if (status_ != kOk) break;
        if (token == Token::kCloseBrace) {
          if (closeContainer<kApart>()) return kApart ? State::kAfterChild : State::kDone;
          state = State::kAfterChild;
          continue;
        }
        if (token != Token::kValue) {
          setStatus(kUnexpectedToken);
          break;
        }
        TextRef name = lexer_.text();
        token = readTokenLikely(':', Token::kColon);
        if (status_ != kOk) break;
        if (token != Token::kColon) {
          stopName_ = name;
          stopAtFirstRootMember_ = frames_.size() == 1 && tree_.first(0) == kNoNode;
          // A member name of the root is laid out whole.
          crLf_ = stopAtFirstRootMember_ &&
                  Lexer::spelled(bytes_, tree_.side(), name).find('\r') != std::string::npos;
          setStatus(kMissingColon);
          break;
        }
        token = readToken();
        if (status_ != kOk) break;
        if constexpr (!kApart) {
          if (frames_.size() == 1 && inParts_ != nullptr &&
              (token == Token::kOpenBrace || token == Token::kOpenBracket)) {
            // A section of the root is kept apart, but for the first member named "levels" when it is
            // an array: its elements are the levels, each kept apart.
            const Kind kind = token == Token::kOpenBrace ? Kind::kObject : Kind::kArray;
            if (!levelsSeen_ &&
                std::string_view(
                    (name.where == TextRef::Where::kSide ? tree_.side().data() : bytes_) + name.at,
                    name.len) == "levels") {
              levelsSeen_ = true;
              if (kind == Kind::kArray) {
                openContainer(name, kind);
                levelsArray_ = frames_.back().open.node;
                if (inParts_->found != nullptr) inParts_->found->levelsOpened(levelsArray_);
                state = State::kElementOrEnd;
                continue;
              }
            }
            openApart(name, kind, true);
            if (!skimApart(kind)) return kind == Kind::kArray ? State::kElementOrEnd : State::kMemberOrEnd;
            state = State::kAfterChild;
            continue;
          }
        }
        state = startValue<kApart>(token, name);
        continue;
      }
      case State::kElementOrEnd:
        token = readToken();
        if (status_ != kOk) break;
        if (token == Token::kCloseBracket) {
          if (closeContainer<kApart>()) return kApart ? State::kAfterChild : State::kDone;
          state = State::kAfterChild;
          continue;
        }
        if constexpr (!kApart) {
          if (frames_.back().open.node == levelsArray_) {
            if (token == Token::kOpenBrace) {
              openApart(TextRef{}, Kind::kObject, false);
              if (!skimApart(Kind::kObject)) return State::kMemberOrEnd;
              state = State::kAfterChild;
              continue;
            }
            if (inParts_->found != nullptr) inParts_->found->levelsBroken();
          }
        }
        state = startValue<kApart>(token, TextRef{});
        continue;
      case State::kAfterChild: {
        // A comma or the closing bracket of the container being read; anything else is a stop.
        const bool array = frames_.back().kind == Kind::kArray;
        token = readTokenLikely(',', Token::kComma);
        if (status_ != kOk) break;
        if (token == Token::kComma) {
          state = array ? State::kElementOrEnd : State::kMemberOrEnd;
        } else if (token == (array ? Token::kCloseBracket : Token::kCloseBrace)) {
          if (closeContainer<kApart>()) return kApart ? State::kAfterChild : State::kDone;
        } else {
          const std::string found = describeToken(lexer_.token(), lexer_.text());
          structuralError(array ? "Array not properly terminated" : "List not properly terminated",
                          cat("A comma or a closing ", array ? "bracket" : "brace", " is missing before ",
                              found, ": add the one that belongs there."));
        }
        continue;
      }
      case State::kDone:
        return State::kDone;
    }
    // A status stop: the parse ends here.
    stopParse();
    return State::kDone;
  }
}

int32_t Parser::run(State state) {
  bool apart = false;
  for (;;) {
    state = apart ? read<true>(state) : read<false>(state);
    if (state == State::kDone) return status_;
    apart = !apart;
  }
}

int32_t Parser::parseFile(const InParts* inParts) {
  inParts_ = inParts;
  Token token = readToken();
  if (token != Token::kOpenBrace) {
    // A file with CR LF line ends that begins with one: its first token is the carriage return.
    crLf_ = token == Token::kValue &&
            Lexer::spelled(bytes_, tree_.side(), lexer_.text()).find('\r') != std::string::npos;
    structuralError("File missing open '{'",
                    crLf_ ? std::string(kCrLfAdvice)
                          : "The design file must begin with '{': this is not a design file, or its start is "
                            "damaged.");
  }
  const int32_t listLine = static_cast<int32_t>(lexer_.line());
  tree_.makeList(0, Kind::kObject, listLine);
  frames_.push_back(Frame{{0, kNoNode}, containers_, listLine, Kind::kObject});
  ++containers_;
  ++liveLists_;
  return run(State::kMemberOrEnd);
}

bool Parser::parsePart(size_t begin, uint32_t line, Kind kind) {
  lexer_.restart(begin, line);
  frames_.assign(1, Frame{{0, kNoNode}, 0, static_cast<int32_t>(line), kind});
  containers_ = 1;
  try {
    return run(kind == Kind::kArray ? State::kElementOrEnd : State::kMemberOrEnd) == kOk;
  } catch (const SilentAbort&) {
    return false;
  }
}

std::string Parser::describeToken(Token token, TextRef text) const {
  switch (token) {
    case Token::kNone:
      return "nothing";
    case Token::kValue:
      // Up to one byte more than is shown, so that a longer text is marked as cut.
      return shown(Lexer::spelled(bytes_, tree_.side(), text, 41));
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

int32_t Parser::lineOfFault() const {
  if (status_ != kUnexpectedToken && status_ != kMissingColon) return errorLine_;
  const Token token = lexer_.token();
  const size_t end = std::min(lexer_.position(), size_);
  if (token == Token::kNone || end == 0) return errorLine_;
  size_t start = end - 1;
  if (token == Token::kValue) {
    start = std::min<size_t>(lexer_.text().off, end);
    if (start > 0 && bytes_[start - 1] == '"') --start;
  }
  // The line counter stands after the token: a text read up to its line end has counted it.
  int64_t line = errorLine_;
  for (size_t i = start; i < end; ++i) line -= bytes_[i] == '\n';
  // Back over the blanks and line ends before the token to what comes before it.
  int64_t before = line;
  size_t i = start;
  while (i > 0 && (bytes_[i - 1] == ' ' || bytes_[i - 1] == '\t' || bytes_[i - 1] == '\n')) {
    before -= bytes_[i - 1] == '\n';
    --i;
  }
  if (i > 0 && before < line && before > 0) return static_cast<int32_t>(before);
  return static_cast<int32_t>(line > 0 ? line : errorLine_);
}

std::string Parser::stopAdvice() const {
  if (crLf_) return std::string(kCrLfAdvice);
  switch (status_) {
    case kEndOfInput:
      return "The file ends before the design does: it was cut short, or a closing brace or bracket is "
             "missing; export the design again, or close what is open.";
    case kUnexpectedToken:
      return "A member must begin with its name in double quotes: a closing brace or bracket is missing at "
             "the end of this line, or a comma too many; mend the file there.";
    case kMissingColon:
      return "A colon is missing after the member's name, or a comma between two values: mend the file "
             "there.";
    case kLineEndInText:
      return "A quoted text has no closing double quote before its line ends: close it.";
    default:
      return {};
  }
}

std::string Parser::stopDescription() const {
  switch (status_) {
    case kEndOfInput:
      return "parsing stopped: the file ends inside the document";
    case kUnexpectedToken:
      return cat("parsing stopped: ", describeToken(lexer_.token(), lexer_.text()), " cannot start a member");
    case kMissingColon: {
      std::string line =
          cat("parsing stopped: member name ", describeToken(Token::kValue, stopName_),
              " is not followed by a colon (found ", describeToken(lexer_.token(), lexer_.text()), ")");
      if (crLf_) line += "; the file has CR LF line ends, which the reader does not accept";
      return line;
    }
    case kLineEndInText:
      return "parsing stopped: a line end inside a quoted text";
    default:
      return {};
  }
}

}  // namespace morv::json
