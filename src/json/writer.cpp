/*
 * Streams JSON text straight to the output sink, keeping only the depth, the line-break switch and
 * one member count per depth. A value starts with prefix(), which reads and advances the count of
 * the current depth to choose the comma, line end and indentation, and its own bytes follow.
 * Opening a container raises the depth and zeroes the count there; close() reads that count again
 * to place the bracket. Opens and closes must therefore nest exactly, as nothing already written
 * can be taken back.
 */
#include "json/writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "core/abort.h"
#include "core/text.h"

namespace morv::json {

namespace {

// The longest key, with its separator, line end and indentation, laid out in one piece on the stack.
constexpr size_t kKeyBuffer = 256;

}  // namespace

void Writer::writeEscaped(std::string_view text) {
  emitEscaped(text, [&](std::string_view piece) { out_.write(piece); });
}

void Writer::writeQuoted(std::string_view text) {
  out_.put('"');
  writeEscaped(text);
  out_.put('"');
}

void Writer::indent() {
  if (!lineBreaks_ || depth_ <= 0) return;
  static constexpr std::string_view kSpaces =
      "                                                                                                    "
      "                                                                                                   ";
  size_t remaining = static_cast<size_t>(depth_) * 3;
  // Indentation longer than the constant goes out in several runs, so depth has no limit here.
  while (remaining > 0) {
    size_t run = remaining < kSpaces.size() ? remaining : kSpaces.size();
    out_.write(kSpaces.substr(0, run));
    remaining -= run;
  }
}

void Writer::quotedNumber(std::string_view digits) {
  char buffer[32];
  buffer[0] = '"';
  std::memcpy(buffer + 1, digits.data(), digits.size());
  buffer[digits.size() + 1] = '"';
  out_.write(std::string_view(buffer, digits.size() + 2));
}

// Slots outlive their container and are reused by the next one at that depth. The reference points
// into counts_, so it must not be held across a call that may grow the vector.
int32_t& Writer::count() {
  size_t level = depth_ < 0 ? 0 : static_cast<size_t>(depth_);
  if (counts_.size() <= level) counts_.resize(level + 1, 0);
  return counts_[level];
}

void Writer::prefix(Key name) {
  if (name.given() && name.name().empty()) abortConversion("Bad item name");
  int32_t& members = count();
  const bool comma = members > 0;
  ++members;
  // The document's top value starts it; a member outside any object (a piece written alone)
  // starts a line as any other.
  const bool newLine = lineBreaks_ && (depth_ > 0 || name.given());
  const size_t spaces = newLine ? static_cast<size_t>(depth_) * 3 : 0;
  const std::string_view text = name.name();
  // The 3 covers two quotes and the colon; the 2 in the test below covers comma and line end. At
  // depth 2 the key "walls" takes at most 6 + 8 + 2 = 16 bytes.
  const size_t keyBytes = name.given() ? text.size() + 3 : 0;
  if (spaces + keyBytes + 2 <= kKeyBuffer &&
      escapeAt(text, 0) == text.size()) {
    // The usual prefix: separator, line end, indentation and the quoted name written at once.
    char buffer[kKeyBuffer];
    char* p = buffer;
    if (comma) *p++ = ',';
    if (newLine) *p++ = '\n';
    std::memset(p, ' ', spaces);
    p += spaces;
    if (name.given()) {
      *p++ = '"';
      std::memcpy(p, text.data(), text.size());
      p += text.size();
      *p++ = '"';
      *p++ = ':';
    }
    // Nothing precedes the top value, or the first element of a list on one line.
    if (p != buffer) out_.write(std::string_view(buffer, static_cast<size_t>(p - buffer)));
    return;
  }
  // Same bytes in the same order, piece by piece, for a key that is too long for the buffer or
  // needs escaping.
  if (comma) out_.put(',');
  if (newLine) {
    out_.put('\n');
    indent();
  }
  if (name.given()) {
    writeQuoted(text);
    out_.put(':');
  }
}

// Bypasses prefix(), so the bytes must bring their own separators. A wrong count would misplace
// the next comma or the closing bracket.
void Writer::rawMembers(std::string_view bytes, int32_t members) {
  out_.write(bytes);
  count() += members;
}

// At depth 1 with deeper 1 this gives a comma, a line end and six spaces.
std::string Writer::memberLineStart(int32_t deeper) const {
  std::string start = ",";
  if (lineBreaks_) start += "\n" + std::string(static_cast<size_t>(depth_ + deeper) * 3, ' ');
  return start;
}

void Writer::openObject(Key name) {
  // An object named by an empty text has no key: as an element, it is an object of the array.
  prefix(name.given() && name.name().empty() ? Key::none() : name);
  out_.put('{');
  ++depth_;
  // Must follow the depth change: before it, this would wipe the parent's count.
  count() = 0;
}

void Writer::openArray(Key name) {
  prefix(name);
  out_.put('[');
  ++depth_;
  count() = 0;
}
void Writer::close(char bracket) {
  if (depth_ <= 0) abortConversion("Import Internal Error");
  // Read before the depth drops, while count() still means this container; the indentation comes
  // after, so the bracket lines up with the line its container started on. An empty container
  // closes right behind its opening bracket.
  int32_t members = count();
  --depth_;
  if (lineBreaks_ && members > 0) {
    out_.put('\n');
    indent();
  }
  out_.put(bracket);
}

void Writer::closeObject() {
  close('}');
}
void Writer::closeArray() {
  close(']');
}

void Writer::text(Key name, std::string_view value) {
  prefix(name);
  writeQuoted(value);
}

void Writer::textIfNotEmpty(Key name, std::string_view value) {
  if (!value.empty()) text(name, value);
}

void Writer::int32(Key name, int32_t value) {
  int64(name, value);
}
void Writer::uint8(Key name, uint8_t value) {
  int64(name, value);
}
void Writer::uint16(Key name, uint16_t value) {
  int64(name, value);
}
void Writer::uint32(Key name, uint32_t value) {
  int64(name, value);
}
void Writer::int64(Key name, int64_t value) {
  prefix(name);
  // The longest int64 takes 20 characters, sign included, which also fits quotedNumber()'s buffer.
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  quotedNumber(std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
}
void Writer::real(Key name, double value) {
  text(name, fixed6(value));
}
void Writer::truth(Key name, int64_t value) {
  text(name, value != 0 ? "true" : "false");
}

void Writer::enumerationAt(Key name, uint32_t index, names::Table table) {
  // A negative index arrives as a huge unsigned one, -1 as 4294967295, and is left out here before
  // prefix() counts a member.
  if (index >= table.size()) return;
  text(name, table[index]);
}

void Writer::dice(Key name, int32_t count, int32_t sides, int32_t bonus) {
  text(name, cat(num(count), "d", num(sides), "+", num(bonus)));
}

void Writer::intList(Key name, std::span<const int32_t> values) {
  openArray(name);
  // The key is already out on its own line; closing inside the block keeps the bracket on the line
  // too, as in [3,7].
  onOneLine([&] {
    for (int32_t value : values) {
      prefix(Key::none());
      char digits[16];
      const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
      out_.write(std::string_view(digits, static_cast<size_t>(end - digits)));
    }
    closeArray();
  });
}

void Writer::bitSetOf(Key name, uint32_t bits, names::Table table) {
  openArray(name);
  onOneLine([&] {
    // Bits beyond the table are ignored, and the bound of 32 keeps the shift defined. Bits 5
    // writes entries 0 and 2.
    for (size_t i = 0; i < table.size() && i < 32; ++i) {
      if (bits & (uint32_t{1} << i)) {
        prefix(Key::none());
        writeEscaped(table[i]);
      }
    }
    closeArray();
  });
}

}  // namespace morv::json
