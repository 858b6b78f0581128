#include "json/lexer.h"

#include <string_view>

#include "core/abort.h"
#include "core/text.h"

namespace morv::json {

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

// The text from `start` up to the first '"', '\\' or line end at `stop` that is no closing quote, on
// through the scanner: backslashes are dropped and protect the next character, a line end is a stop.
Token Lexer::readEscaped(size_t start, size_t stop) {
  const size_t at = side_.size();
  const scan::Escaped text =
      scan::escapedText<true>(data_, start, stop, size_, escapes_ == Escapes::kLayOut ? &side_ : nullptr,
                              [this]() MORV_ALWAYS_INLINE { newLine(); });
  return escapedEnd(text, start, at);
}

Token Lexer::readUnquoted() {
  const size_t start = pos_;
  const size_t i = scan::unquotedEnd(data_, start, size_);
  if (i >= size_) {
    pos_ = i;
    stop_ = kEndOfInput;
    return Token::kNone;
  }
  const char c = data_[i];
  if (c != '\\') {
    text_ = textRef(start, i - start);
    pos_ = i;
    if (c == ' ' || c == '\t') {
      ++pos_;
    } else if (c == '\n') {
      ++pos_;
      newLine();
    }
    return Token::kValue;
  }
  const size_t at = side_.size();
  const scan::Escaped text =
      scan::escapedText<false>(data_, start, i, size_, escapes_ == Escapes::kLayOut ? &side_ : nullptr,
                               [this]() MORV_ALWAYS_INLINE { newLine(); });
  return escapedEnd(text, start, at);
}

Token Lexer::escapedEnd(const scan::Escaped& text, size_t start, size_t at) {
  pos_ = text.end;
  switch (text.how) {
    case scan::Escaped::End::kText:
      text_ = escapedRef(start, at, text.length);
      return Token::kValue;
    case scan::Escaped::End::kEndOfInput:
      stop_ = kEndOfInput;
      break;
    case scan::Escaped::End::kLineEnd:
      stop_ = kLineEndInText;
      break;
  }
  return Token::kNone;
}

}  // namespace morv::json
