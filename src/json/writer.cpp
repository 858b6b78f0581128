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

int32_t& Writer::count() {
  size_t level = depth_ < 0 ? 0 : static_cast<size_t>(depth_);
  if (counts_.size() <= level) counts_.resize(level + 1, 0);
  return counts_[level];
}

void Writer::key(Key name) {
  if (!name.given()) return;
  const std::string_view text = name.name();
  if (text.empty()) abortConversion("Bad item name");
  int32_t& members = count();
  const bool comma = members > 0;
  ++members;
  const size_t spaces = lineBreaks_ && depth_ > 0 ? static_cast<size_t>(depth_) * 3 : 0;
  if (spaces + text.size() + 5 <= kKeyBuffer &&
      std::find_if(text.begin(), text.end(), needsEscape) == text.end()) {
    // The usual key: separator, line end, indentation and the quoted name written at once.
    char buffer[kKeyBuffer];
    char* p = buffer;
    if (comma) *p++ = ',';
    if (lineBreaks_) *p++ = '\n';
    std::memset(p, ' ', spaces);
    p += spaces;
    *p++ = '"';
    std::memcpy(p, text.data(), text.size());
    p += text.size();
    *p++ = '"';
    *p++ = ':';
    out_.write(std::string_view(buffer, static_cast<size_t>(p - buffer)));
    return;
  }
  if (comma) out_.put(',');
  if (lineBreaks_) out_.put('\n');
  indent();
  writeQuoted(text);
  out_.put(':');
}

void Writer::rawMembers(std::string_view bytes, int32_t members) {
  out_.write(bytes);
  count() += members;
}

void Writer::elementSeparator() {
  int32_t& members = count();
  if (members != 0) out_.put(',');
  ++members;
  if (lineBreaks_) {
    out_.put('\n');
    indent();
  }
}

void Writer::openObject() {
  out_.put('{');
  ++depth_;
  count() = 0;
}

void Writer::openObject(Key name) {
  if (name.given() && !name.name().empty()) key(name);
  openObject();
}

void Writer::openArray(Key name) {
  key(name);
  out_.put('[');
  ++depth_;
  count() = 0;
}

void Writer::close(char bracket) {
  if (depth_ <= 0) abortConversion("Import Internal Error");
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
  key(name);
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
  key(name);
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
  if (index >= table.size()) return;
  text(name, table[index]);
}

void Writer::dice(Key name, int32_t count, int32_t sides, int32_t bonus) {
  text(name, cat(num(count), "d", num(sides), "+", num(bonus)));
}

void Writer::intList(Key name, std::span<const int32_t> values) {
  key(name);
  out_.put('[');
  for (size_t i = 0; i < values.size(); ++i) {
    char digits[16];
    char* p = digits;
    if (i > 0) *p++ = ',';
    p = std::to_chars(p, digits + sizeof digits, values[i]).ptr;
    out_.write(std::string_view(digits, static_cast<size_t>(p - digits)));
  }
  out_.put(']');
}

void Writer::bitSetOf(Key name, uint32_t bits, names::Table table) {
  openArray(name);
  const bool lineBreaks = lineBreaks_;
  lineBreaks_ = false;
  for (size_t i = 0; i < table.size() && i < 32; ++i) {
    if (bits & (uint32_t{1} << i)) {
      elementSeparator();
      writeEscaped(table[i]);
    }
  }
  closeArray();
  lineBreaks_ = lineBreaks;
}

void Writer::byteString(Key name, std::span<const uint8_t> bytes) {
  static const char* const kHex = "0123456789abcdef";
  openArray(name);
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t remaining = bytes.size() - pos;
    size_t chunk = remaining >= 80 ? 40 : remaining > 40 ? remaining / 2 : remaining;
    std::string digits;
    digits.reserve(chunk * 2);
    for (size_t i = 0; i < chunk; ++i) {
      digits += kHex[bytes[pos + i] >> 4];
      digits += kHex[bytes[pos + i] & 15];
    }
    elementSeparator();
    writeQuoted(digits);
    pos += chunk;
  }
  closeArray();
}

}  // namespace morv::json
