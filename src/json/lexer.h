// The token reader of the design file: braces, brackets, colons, commas and texts, quoted or not,
// with the line count. A backslash takes the next character literally; a text with backslashes is
// rewritten in place without them, which only ever shortens it, so every text stays a view of the
// file's bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/console.h"

namespace morv::json {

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

}  // namespace morv::json
