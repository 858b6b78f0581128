#include "json/lexer.h"

#include <array>
#include <string_view>

#include "core/abort.h"
#include "core/text.h"
#include "core/words.h"

namespace morv::json {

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

}  // namespace morv::json
