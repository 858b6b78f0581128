// The reader as it was before the parts of a design were kept apart and the file's bytes stopped
// being rewritten: kept in the tests only, as the reference the reader is compared with byte for
// byte (the reader comparison tests and the reader fuzz target). Its names live in a namespace of
// their own; its behaviour must not be changed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/console.h"

namespace morv::json::reference {

// Why parsing or navigation stopped.
enum Status : int32_t {
  kOk = 0,
  kEndOfInput = 1,
  kUnexpectedToken = 2,
  kMissingColon = 3,
  kLineEndInText = 4,
  kNotObject = 5,
  kNotArray = 6,
  kTooFewElements = 8,
};

// What the tree can hold: texts with 32-bit lengths, signed 32-bit line numbers. A longer token or
// a further line stops the run with "Design file too large" (as do more nodes than 32-bit ids
// count). Tests lower them to reach the stop with small inputs.
struct Limits {
  uint64_t maxTextLength = 0xFFFFFFFFu;
  int32_t maxLine = 0x7FFFFFFF;
};

// Texts start below this offset of the file: the tree keeps their offsets in 44 bits.
inline constexpr uint64_t kMaxTextOffset = uint64_t{1} << 44;

enum class Token : uint8_t {
  kNone,
  kValue,
  kColon,
  kOpenBrace,
  kCloseBrace,
  kOpenBracket,
  kCloseBracket,
  kComma
};

// A text of the file: its offset and length.
struct TextRef {
  uint64_t off = 0;
  uint32_t len = 0;
};

class Lexer {
 public:
  // Reads the `size` bytes at `data`, which it rewrites in place; every thousandth line is counted
  // on the console.
  Lexer(char* data, size_t size, Console& console, Limits limits)
      : data_(data), size_(size), console_(console), limits_(limits) {}

  // Reads the next token. At the end of the input, and at a line end inside a quoted text, it is
  // kNone and stop() tells which.
  Token next() {
    for (;;) {
      if (pos_ >= size_) {
        stop_ = kEndOfInput;
        return token_ = Token::kNone;
      }
      const char c = data_[pos_];
      if (c != ' ' && c != '\t' && c != '\n') break;
      ++pos_;
      if (c == '\n') newLine();
    }
    switch (data_[pos_++]) {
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
  // The last token read, and the text of the last value read.
  Token token() const { return token_; }
  TextRef text() const { return text_; }
  // The line of the reading position, from 1.
  uint32_t line() const { return line_; }
  // kOk, kEndOfInput or kLineEndInText.
  int32_t stop() const { return stop_; }

 private:
  Token readQuoted();
  Token readUnquoted();
  bool readProtected(char& c);
  void newLine();
  TextRef textRef(uint64_t off, size_t len) const;

  char* data_;
  size_t size_;
  Console& console_;
  Limits limits_;
  size_t pos_ = 0;
  uint32_t line_ = 1;
  int32_t stop_ = kOk;
  Token token_ = Token::kNone;
  TextRef text_;
};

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
};

}  // namespace morv::json::reference
