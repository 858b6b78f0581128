// The scanners of the design's texts and of the white space between them, which every way of
// reading the file steps over them with: the token reader (lexer.h), the read-through of a part and
// the building of a part's tree (fast_path.h), the read-ahead's look for containers (read_ahead.h).
//
// A text is quoted (it ends at its closing double quote, and a line end inside it is a stop) or not
// (it ends at a space, tab, line end, comma, colon, closing bracket or brace; the first three are
// taken with it, the others kept for the next token). In either, a backslash takes the next byte
// literally, a line end too. The scanners read bytes only, and never past `size`: what a text is
// made of is laid out in the side buffer given (none: only measured), and each line end taken into
// a text is told to the caller, who counts it as it must.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "json/scan_blocks.h"

namespace morv::json::scan {

// The scans below look at the first block of bytes themselves, inlined where they are read, and
// leave longer runs to the variant in use (scan_blocks.h); with the plain variant, and on machines
// without a block, they are the plain loops.

// The position of the first '"', '\\' or line end from `i`, or `size`.
MORV_ALWAYS_INLINE inline size_t quotedStop(const char* data, size_t i, size_t size) {
#if defined(MORV_SCAN_BLOCKS)
  const Scanners& scanners = inUse();
  if (scanners.blocks) {
    if (i + block::kSize <= size && block::stopIn(data, i, block::quotedStops)) return i;
    return scanners.quotedStop(data, i, size);
  }
#endif
  return plain::quotedStop(data, i, size);
}

// The position of the first byte from `i` that ends an unquoted text (or a backslash), or `size`.
MORV_ALWAYS_INLINE inline size_t unquotedEnd(const char* data, size_t i, size_t size) {
#if defined(MORV_SCAN_BLOCKS)
  const Scanners& scanners = inUse();
  if (scanners.blocks) {
    if (i + block::kSize <= size && block::stopIn(data, i, block::unquotedEnds)) return i;
    return scanners.unquotedEnd(data, i, size);
  }
#endif
  return plain::unquotedEnd(data, i, size);
}

// The position of the first byte from `i` that is no space, tab or line end, or `size`; the line
// ends stepped over are added to `lines`. A token right at `i`, or after one space, is the most
// common case and is taken without a block.
MORV_ALWAYS_INLINE inline size_t spaceEnd(const char* data, size_t i, size_t size, uint64_t& lines) {
  const auto blank = [](char c) MORV_ALWAYS_INLINE { return c == ' ' || c == '\t' || c == '\n'; };
  if (i < size && !blank(data[i])) return i;
  if (i + 1 < size && data[i] == ' ' && !blank(data[i + 1])) return i + 1;
#if defined(MORV_SCAN_BLOCKS)
  const Scanners& scanners = inUse();
  if (scanners.blocks) {
    if (i + block::kSize <= size && block::spaceStopIn(data, i, lines)) return i;
    return scanners.spaceEnd(data, i, size, lines);
  }
#endif
  return plain::spaceEnd(data, i, size, lines);
}

// How a text was read: where the reading goes on, the text's length without its backslashes,
// whether it was whole, whether it is the file's bytes as they are (it holds no backslash: `length`
// bytes from where it began) or was laid out in the side buffer, and whether a line end that ended
// it was taken with it (and is yet to be counted).
struct Scanned {
  enum class End : uint8_t {
    kText,        // `end` is after the text (after its closing quote, or after the space, tab or
                  // line end that ended it; at the comma, colon or bracket that did)
    kEndOfInput,  // the input ended inside the text; `end` is `size`
    kLineEnd,     // a quoted text ran into a line end; `end` is after it
  };
  size_t end = 0;
  size_t length = 0;
  End how = End::kText;
  bool inFile = false;
  bool lineEnded = false;
};

// The rest of a text with a backslash that began at `start` (quoted, or not), from `stop`: for a
// quoted text the first '"', '\\' or line end after `start` that is no closing quote, for an
// unquoted one the first backslash (or `size`). Its bytes go to `side` (when not null); when the
// text is not whole they are taken off again. `lineEnd()` is called for every line end read, one
// that stops a quoted text too. An unquoted text ends where kUnquotedEnds says; the input ending
// first is no whole text.
template <bool kQuoted, typename LineEnd>
Scanned escapedText(const char* data, size_t start, size_t stop, size_t size, std::string* side,
                    LineEnd&& lineEnd) {
  const size_t at = side != nullptr ? side->size() : 0;
  if (side != nullptr) side->append(data + start, stop - start);
  Scanned out;
  out.length = stop - start;
  size_t p = stop;
  for (;;) {
    if (p >= size) {
      out.how = Scanned::End::kEndOfInput;
      p = size;
      break;
    }
    const char c = data[p];
    if constexpr (kQuoted) {
      ++p;
      if (c == '"') break;
      if (c == '\n') {
        lineEnd();
        out.how = Scanned::End::kLineEnd;
        break;
      }
    } else {
      if (c == ',' || c == ':' || c == ']' || c == '}') break;  // kept for the next token
      ++p;
      if (c == ' ' || c == '\t') break;
      if (c == '\n') {
        lineEnd();
        break;
      }
    }
    if (c == '\\') {
      if (p >= size) {
        out.how = Scanned::End::kEndOfInput;
        break;
      }
      const char taken = data[p++];
      if (taken == '\n') lineEnd();
      if (side != nullptr) *side += taken;
      ++out.length;
      continue;
    }
    // An ordinary byte after a protected one, and the run of them up to the next stop.
    const size_t run = kQuoted ? quotedStop(data, p, size) : unquotedEnd(data, p, size);
    if (side != nullptr) {
      *side += c;
      side->append(data + p, run - p);
    }
    out.length += 1 + (run - p);
    p = run;
  }
  if (out.how != Scanned::End::kText && side != nullptr) side->resize(at);
  out.end = p;
  return out;
}

// A quoted text from `start`, after its opening quote, as escapedText() reads one.
template <typename LineEnd>
MORV_ALWAYS_INLINE inline Scanned quotedText(const char* data, size_t start, size_t size, std::string* side,
                                             LineEnd&& lineEnd) {
  const size_t stop = quotedStop(data, start, size);
  if (stop < size && data[stop] == '"')
    return Scanned{stop + 1, stop - start, Scanned::End::kText, true, false};
  return escapedText<true>(data, start, stop, size, side, lineEnd);
}

// An unquoted text from `start`, its first byte, as escapedText() reads one: a space, tab or line
// end that ends a text without a backslash is taken with it (a line end is told in `lineEnded`).
template <typename LineEnd>
MORV_ALWAYS_INLINE inline Scanned unquotedText(const char* data, size_t start, size_t size, std::string* side,
                                               LineEnd&& lineEnd) {
  const size_t p = unquotedEnd(data, start, size);
  if (p >= size) return Scanned{size, p - start, Scanned::End::kEndOfInput, true, false};
  const char c = data[p];
  if (c == '\\') return escapedText<false>(data, start, p, size, side, lineEnd);
  const bool taken = c == ' ' || c == '\t' || c == '\n';
  return Scanned{p + (taken ? 1 : 0), p - start, Scanned::End::kText, true, c == '\n'};
}

}  // namespace morv::json::scan
