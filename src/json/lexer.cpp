#include "json/lexer.h"

#include <array>
#include <string_view>

#include "core/abort.h"
#include "core/text.h"
#include "core/words.h"

namespace morv::json {

namespace {

// The bytes that end an unquoted text.
constexpr std::array<bool, 256> kUnquotedStops = [] {
  std::array<bool, 256> stops{};
  for (unsigned char c : std::string_view(" \t\n,:]}\\")) stops[c] = true;
  return stops;
}();

}  // namespace

void Lexer::tooManyLines() const {
  abortConversion("Design file too large", static_cast<int32_t>(line_),
                  "The design has more lines than the reader can number: split the design.");
}

void Lexer::tooLarge() const {
  abortConversion("Design file too large", static_cast<int32_t>(line_),
                  "The design holds a text longer than 4 GB, or text beyond its first 16 TB: split the "
                  "design.");
}

void Lexer::progressLine() {
  if (progress_ != nullptr) progress_->out(cat(num(static_cast<int32_t>(line_)), " lines\n"));
}

TextRef Lexer::escapedRef(uint64_t off, uint64_t at, size_t len) const {
  if (len > limits_.maxTextLength || off >= kMaxTextOffset) tooLarge();
  return TextRef{off, at, static_cast<uint32_t>(len),
                 escapes_ == Escapes::kLayOut ? TextRef::Where::kSide : TextRef::Where::kMeasured};
}

std::string Lexer::spelled(const char* data, const std::string& side, TextRef text, size_t most) {
  const size_t length = text.len < most ? text.len : most;
  switch (text.where) {
    case TextRef::Where::kFile:
      return std::string(data + text.off, length);
    case TextRef::Where::kSide:
      return side.substr(text.at, length);
    case TextRef::Where::kMeasured:
      break;
  }
  // Every byte of the text is a byte of the file, or the byte after a backslash there.
  std::string out;
  out.reserve(length);
  for (uint64_t i = text.off; out.size() < length; ++i) {
    if (data[i] == '\\') ++i;
    out += data[i];
  }
  return out;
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

// The slow path of a quoted text, from the first '"', '\\' or line end at `stop` that is no closing
// quote: backslashes are dropped and protect the next character, a line end is an error. The bytes
// before the first backslash and each run of ordinary bytes after it go on at once.
Token Lexer::readEscaped(size_t start, size_t stop) {
  const char* data = data_;
  const size_t size = size_;
  const size_t i = stop;
  const bool layOut = escapes_ == Escapes::kLayOut;
  const size_t at = side_.size();
  if (layOut) side_.append(data + start, i - start);
  size_t length = i - start;
  pos_ = i;
  for (;;) {
    if (pos_ >= size) {
      stop_ = kEndOfInput;
      break;
    }
    char c = data[pos_++];
    if (c == '"') {
      text_ = escapedRef(start, at, length);
      return Token::kValue;
    }
    if (c == '\n') {
      newLine();
      stop_ = kLineEndInText;
      break;
    }
    if (c == '\\') {
      if (!readProtected(c)) break;
      if (layOut) side_ += c;
      ++length;
      continue;
    }
    const size_t runEnd = findQuotedStop(data, pos_, size);
    if (layOut) {
      side_ += c;
      side_.append(data + pos_, runEnd - pos_);
    }
    length += 1 + (runEnd - pos_);
    pos_ = runEnd;
  }
  side_.resize(at);
  return Token::kNone;
}

Token Lexer::readUnquoted() {
  const char* data = data_;
  const size_t size = size_;
  const size_t start = pos_;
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
  const bool layOut = escapes_ == Escapes::kLayOut;
  const size_t at = side_.size();
  if (layOut) side_.append(data + start, i - start);
  size_t length = i - start;
  pos_ = i;
  for (;;) {
    if (pos_ >= size) {
      stop_ = kEndOfInput;
      side_.resize(at);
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
    if (c == '\\' && !readProtected(c)) {
      side_.resize(at);
      return Token::kNone;
    }
    if (layOut) side_ += c;
    ++length;
  }
  text_ = escapedRef(start, at, length);
  return Token::kValue;
}

}  // namespace morv::json
