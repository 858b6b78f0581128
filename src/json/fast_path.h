// The fast path through a container: the grammar that well-formed designs keep to, walked over the
// bytes with the scanners of scan.h, with no token reader and no stack of states. The read-through
// of a part (read_through.h) and the building of a part's tree (part_tree.h) each walk it with steps
// of their own; the full parse (parser.h) reads whatever the path gives up on.
//
// The path takes members with quoted or unquoted names and values, objects and arrays, commas (a
// trailing one too), backslashes, and line ends between tokens. It gives up (false) at anything
// else: a stop of any kind, a punctuation mark where a value belongs, nesting deeper than kMaxDepth,
// the input or its limit reached. Where it goes through, the parse would have read the same tokens,
// counted the same nodes, lists and lines, and built the same tree. Its reading depends on the bytes
// from the container's opening bracket on, the line it starts at and the depth it starts at only.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "json/lexer.h"
#include "json/scan.h"
#include "json/tree.h"

namespace morv::json {

// What the path through a container found: where it ended (after the container's closing bracket,
// or after the last element it was asked for), the line counter there, the nodes and lists read
// inside it, the longest text (with its backslashes), the deepest nesting (the container itself
// counted as 1), and its own elements, when it is an array.
struct Reading {
  uint64_t end = 0;
  uint64_t line = 0;
  uint64_t nodes = 0;
  uint64_t lists = 0;
  uint64_t longest = 0;
  uint64_t depth = 0;
  uint64_t elements = 0;
};

// The path through the container of `kind` whose opening bracket is at `pos - 1`, read from `pos`
// with the line counter at `line` and `depth` containers open, its own the last, up to `size`. What
// it meets goes to `steps`:
//   side()                      where texts with backslashes are laid out, or null
//   readAlready(at)             a Reading of the container at `at` made before, to take whole, or null
//   opened(name, kind, line, at, level)  a container opened at `at`, `level` deep inside this one
//   value(name, text, line)     a plain value
//   element(index, at, line, nodes, lists)  an element of the container's own begins at `at`
//   enough(elements)            whether the path ends here, after so many of its own elements
//   closed(line, own)           the innermost container closed; `own`: the container itself
//   stopped(open)               the path gave up with `open` containers open, its own counted
// On the way through, `out` has what it found.
template <typename Steps>
bool fastPath(const char* const data, const size_t size, size_t pos, uint64_t line, size_t depth, Kind kind,
              Steps& steps, Reading& out) {
  const size_t base = depth;
  uint64_t nodes = 0;
  uint64_t lists = 0;
  uint64_t longest = 0;
  uint64_t deepest = depth;
  uint64_t elements = 0;  // of the container's own, begun
  // Whether each container open is an array, the container's own the last outside it.
  std::array<bool, kMaxDepth + 1> arrays{};
  arrays[base - 1] = kind == Kind::kArray;
  TextRef name;  // of the member being read
  TextRef text;  // of the last text read
  std::string* const side = steps.side();
  const auto lineEnd = [&]() MORV_ALWAYS_INLINE { ++line; };

  // Steps over spaces, tabs and line ends; false at the end of the input.
  auto skipSpace = [&]() MORV_ALWAYS_INLINE {
    pos = scan::spaceEnd(data, pos, size, line);
    return pos < size;
  };
  // A text where one begins, quoted or not, read by the scanner of its kind; false at a stop.
  auto readText = [&]() MORV_ALWAYS_INLINE {
    const bool quoted = data[pos] == '"';
    if (quoted) ++pos;
    const size_t start = pos;
    const size_t at = side != nullptr ? side->size() : 0;
    const scan::Scanned read = quoted ? scan::quotedText(data, start, size, side, lineEnd)
                                      : scan::unquotedText(data, start, size, side, lineEnd);
    if (read.how != scan::Scanned::End::kText) return false;
    pos = read.end;
    if (read.lineEnded) ++line;
    // Its bytes in the file, with its backslashes.
    const uint64_t spanned = read.inFile ? read.length : read.end - start - (quoted ? 1 : 0);
    longest = std::max(longest, spanned);
    text = read.inFile || side == nullptr
               ? TextRef{start, start, static_cast<uint32_t>(spanned), TextRef::Where::kFile}
               : TextRef{start, at, static_cast<uint32_t>(read.length), TextRef::Where::kSide};
    return true;
  };
  // Where the path goes after a value.
  enum class Next { kMember, kElement, kAfter };
  // A value where one is read (its name in `name`): true and the state after it, or false.
  auto value = [&](Next& next) MORV_ALWAYS_INLINE {
    const char c = data[pos];
    if (c == '{' || c == '[') {
      if (depth >= kMaxDepth) return false;
      // Read through before: taken whole, when it is not nested too deep here.
      const Reading* read = steps.readAlready(pos);
      if (read != nullptr && depth + read->depth <= kMaxDepth) {
        nodes += 1 + read->nodes;
        lists += 1 + read->lists;
        line += read->line;
        longest = std::max(longest, read->longest);
        deepest = std::max<uint64_t>(deepest, depth + read->depth);
        pos = static_cast<size_t>(read->end);
        next = Next::kAfter;
        return true;
      }
      const Kind opened = c == '[' ? Kind::kArray : Kind::kObject;
      arrays[depth++] = opened == Kind::kArray;
      deepest = std::max<uint64_t>(deepest, depth);
      ++nodes;
      ++lists;
      steps.opened(name, opened, line, pos, depth - base);
      ++pos;
      next = opened == Kind::kArray ? Next::kElement : Next::kMember;
      return true;
    }
    if (c == ':' || c == ',' || c == '}' || c == ']') return false;  // an empty value
    ++nodes;
    next = Next::kAfter;
    if (!readText()) return false;
    steps.value(name, text, line);
    return true;
  };

  Next next = kind == Kind::kArray ? Next::kElement : Next::kMember;
  auto walk = [&]() MORV_ALWAYS_INLINE {
    for (;;) {
      if (next == Next::kAfter && depth == base && steps.enough(elements)) return true;
      if (!skipSpace()) return false;
      const char c = data[pos];
      if (next == Next::kAfter) {
        if (c == ',') {
          ++pos;
          next = arrays[depth - 1] ? Next::kElement : Next::kMember;
          continue;
        }
        if (c != (arrays[depth - 1] ? ']' : '}')) return false;
      } else if (c == (next == Next::kElement ? ']' : '}')) {
        // An empty container, or a comma before its end.
      } else if (next == Next::kElement) {
        if (depth == base) steps.element(elements++, pos, line, nodes, lists);
        name = TextRef{};
        if (!value(next)) return false;
        continue;
      } else {
        // A member: its name, a colon, its value.
        if (c == ':' || c == ',' || c == '{' || c == '}' || c == '[' || c == ']' || !readText()) return false;
        name = text;
        if (!skipSpace() || data[pos] != ':') return false;
        ++pos;
        if (!skipSpace() || !value(next)) return false;
        continue;
      }
      // The closing bracket of the innermost container.
      ++pos;
      --depth;
      steps.closed(line, depth < base);
      if (depth < base) return true;
      next = Next::kAfter;
    }
  };
  if (!walk()) {
    steps.stopped(depth - base + 1);
    return false;
  }
  out = Reading{pos, line, nodes, lists, longest, deepest - base + 1, elements};
  return true;
}

}  // namespace morv::json
