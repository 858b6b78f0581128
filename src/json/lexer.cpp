/*
 * Carries the lexer's rarer work: stopping the run at a limit, printing progress, and turning a
 * TextRef back into bytes according to where it says they lie.
 */
#include "json/lexer.h"

#include <string_view>

#include "core/abort.h"
#include "core/text.h"

namespace morv::json {

// newLine() calls this before it counts, so line_ is still the last line that fits.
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

// The length is checked before the cast, which would otherwise silently cut it to 32 bits.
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
  // Counts bytes produced, not bytes read: for a\"b with len 3, i passes four file bytes and the
  // backslash is dropped.
  for (uint64_t i = text.off; out.size() < length; ++i) {
    if (data[i] == '\\') ++i;
    out += data[i];
  }
  return out;
}

}  // namespace morv::json
