// The token reader of the design file: braces, brackets, colons, commas and texts, quoted or not,
// with the line count, one token at a time. The full parse reads with it (document.h, parser.h),
// and so does the look for one member of a part read through (Document::apartMemberText). Its texts
// are those of the scanners in scan.h, which the read-through shares: a backslash takes the next
// character literally. The file's bytes are never written: a text without backslashes is a view of
// them, and one with backslashes is laid out without them in a side buffer (or, where nothing keeps
// the text, only measured). It guarantees to read no byte past the size it is given, to stop at the
// end of the input and at a line end inside a quoted text (stop() says which), to print a progress
// line at every thousandth line, and to stop the run at a text or a line the tree cannot hold.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/console.h"
#include "json/scan.h"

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

// A text of the file: where it starts in the file (after an opening quote), its length without its
// backslashes, and where those bytes are.
struct TextRef {
  enum class Where : uint8_t {
    kFile,      // at `off` in the file: the text holds no backslash
    kSide,      // at `at` in the side buffer
    kMeasured,  // nowhere: the text had backslashes and was only measured
  };
  uint64_t off = 0;
  uint64_t at = 0;
  uint32_t len = 0;
  Where where = Where::kFile;
};

class Lexer {
 public:
  // What becomes of a text with backslashes: laid out in the side buffer, or only measured.
  enum class Escapes : uint8_t { kLayOut, kMeasure };

  // Reads `size` bytes at `data` from `start`, the line counter at `line`. Every thousandth line is
  // counted on `progress` when there is one. Texts with backslashes go to `side`.
  Lexer(const char* data, size_t size, Console* progress, Limits limits, std::string& side, size_t start = 0,
        uint32_t line = 1)
      : data_(data),
        size_(size),
        progress_(progress),
        limits_(limits),
        side_(side),
        pos_(start),
        line_(line) {}

  // Reads the next token. At the end of the input, and at a line end inside a quoted text, it is
  // kNone and stop() tells which.
  inline Token next();
  // next() where `expected` is the likely byte after a space or none: a colon or comma (as `token`)
  // or the double quote of a text (with kValue) is then taken without the general dispatch.
  inline Token nextLikely(char expected, Token token);
  // The last token read, and the text of the last value read.
  Token token() const { return token_; }
  TextRef text() const { return text_; }
  // The line of the reading position, from 1.
  uint32_t line() const { return line_; }
  // The offset of the reading position: right after the last token.
  size_t position() const { return pos_; }
  // kOk, kEndOfInput or kLineEndInText.
  int32_t stop() const { return stop_; }
  void setEscapes(Escapes escapes) { escapes_ = escapes; }
  // Reads on from `start` with the line counter at `line`, as a new lexer would.
  void restart(size_t start, uint32_t line) {
    pos_ = start;
    line_ = line;
    escapes_ = Escapes::kLayOut;
    stop_ = kOk;
    token_ = Token::kNone;
    text_ = TextRef{};
  }

  // Goes on at `pos` with the line counter at `line`, as if the bytes before it had been read, up to
  // their last token `last`: the progress lines of the lines passed are printed.
  void skipTo(size_t pos, uint32_t line, Token last) {
    while (line_ < line) {
      ++line_;
      if (line_ % 1000 == 0) progressLine();
    }
    pos_ = pos;
    token_ = last;
  }

  // The bytes of a text, at most `most` of them: copied from where they are laid out, else built
  // again from the file's bytes.
  static std::string spelled(const char* data, const std::string& side, TextRef text,
                             size_t most = static_cast<size_t>(-1));

 private:
  // What a byte between tokens is.
  enum class Starts : uint8_t {
    kText,
    kSpace,
    kLineEnd,
    kQuote,
    kOpenBrace,
    kCloseBrace,
    kOpenBracket,
    kCloseBracket,
    kColon,
    kComma
  };
  static constexpr std::array<Starts, 256> kStarts = [] {
    std::array<Starts, 256> starts{};
    starts[' '] = starts['\t'] = Starts::kSpace;
    starts['\n'] = Starts::kLineEnd;
    starts['"'] = Starts::kQuote;
    starts['{'] = Starts::kOpenBrace;
    starts['}'] = Starts::kCloseBrace;
    starts['['] = Starts::kOpenBracket;
    starts[']'] = Starts::kCloseBracket;
    starts[':'] = Starts::kColon;
    starts[','] = Starts::kComma;
    return starts;
  }();

  // A text from the reading position (after the opening quote of a quoted one), read by the
  // scanner of its kind: its token, or the stop.
  template <bool kQuoted>
  inline Token readText();
  void newLine() {
    if (line_ >= static_cast<uint32_t>(limits_.maxLine)) tooManyLines();
    ++line_;
    if (line_ % 1000 == 0) progressLine();
  }
  [[noreturn]] void tooManyLines() const;
  [[noreturn]] void tooLarge() const;
  void progressLine();
  TextRef textRef(uint64_t off, size_t len) const {
    if (len > limits_.maxTextLength || off >= kMaxTextOffset) tooLarge();
    return TextRef{off, off, static_cast<uint32_t>(len), TextRef::Where::kFile};
  }
  TextRef escapedRef(uint64_t off, uint64_t at, size_t len) const;

  const char* data_;
  size_t size_;
  Console* progress_;
  Limits limits_;
  std::string& side_;
  size_t pos_;
  uint32_t line_;
  Escapes escapes_ = Escapes::kLayOut;
  int32_t stop_ = kOk;
  Token token_ = Token::kNone;
  TextRef text_;
};

template <bool kQuoted>
Token Lexer::readText() {
  const size_t start = pos_;
  const size_t at = side_.size();
  std::string* const side = escapes_ == Escapes::kLayOut ? &side_ : nullptr;
  const auto lineEnd = [this]() MORV_ALWAYS_INLINE { newLine(); };
  const scan::Scanned text = kQuoted ? scan::quotedText(data_, start, size_, side, lineEnd)
                                     : scan::unquotedText(data_, start, size_, side, lineEnd);
  pos_ = text.end;
  if (text.how == scan::Scanned::End::kText) {
    text_ = text.inFile ? textRef(start, text.length) : escapedRef(start, at, text.length);
    if (text.lineEnded) newLine();
    return Token::kValue;
  }
  stop_ = text.how == scan::Scanned::End::kEndOfInput ? kEndOfInput : kLineEndInText;
  return Token::kNone;
}

Token Lexer::nextLikely(char expected, Token token) {
  size_t pos = pos_;
  if (pos < size_ && data_[pos] == ' ') ++pos;
  if (pos < size_ && data_[pos] == expected) {
    pos_ = pos + 1;
    return token_ = token == Token::kValue ? readText<true>() : token;
  }
  pos_ = pos;  // a space, which next() would step over too
  return next();
}

Token Lexer::next() {
  const char* data = data_;
  const size_t size = size_;
  for (;;) {
    if (pos_ >= size) {
      stop_ = kEndOfInput;
      return token_ = Token::kNone;
    }
    switch (kStarts[static_cast<unsigned char>(data[pos_])]) {
      case Starts::kSpace:
      case Starts::kLineEnd: {
        uint64_t lines = 0;
        pos_ = scan::spaceEnd(data, pos_, size, lines);
        for (; lines > 0; --lines) newLine();
        continue;
      }
      case Starts::kText:
        return token_ = readText<false>();
      case Starts::kQuote:
        ++pos_;
        return token_ = readText<true>();
      case Starts::kOpenBrace:
        ++pos_;
        return token_ = Token::kOpenBrace;
      case Starts::kCloseBrace:
        ++pos_;
        return token_ = Token::kCloseBrace;
      case Starts::kOpenBracket:
        ++pos_;
        return token_ = Token::kOpenBracket;
      case Starts::kCloseBracket:
        ++pos_;
        return token_ = Token::kCloseBracket;
      case Starts::kColon:
        ++pos_;
        return token_ = Token::kColon;
      case Starts::kComma:
        ++pos_;
        return token_ = Token::kComma;
    }
  }
}

}  // namespace morv::json
