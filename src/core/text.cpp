/*
 * Builds the texts that messages and output files are made of: numbers, capitals, line ends and
 * escapes. Each function works on its arguments alone, so they can be called in any order and from
 * any thread.
 */
#include "core/text.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>

namespace morv {

std::string num(int64_t value) {
  // The longest value, the lowest int64_t, takes 20 characters with its sign, so the conversion
  // always fits.
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, result.ptr);
}

std::string fixed6(double value) {
  // The program never changes the C locale, so "%f" always writes a dot.
  char digits[400];
  // The largest double has 309 digits before the dot; with sign, dot and six decimals that is 317
  // characters, within the 400.
  int length = std::snprintf(digits, sizeof digits, "%f", value);
  return std::string(digits, length > 0 ? static_cast<size_t>(length) : 0);
}

std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

void appendCrLf(std::string& out, std::string_view text) {
  for (size_t at; (at = text.find('\n')) != std::string_view::npos; text.remove_prefix(at + 1)) {
    out.append(text.data(), at);
    out.append("\r\n", 2);
  }
  out.append(text);
}

std::string oneLine(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass as they are, which keeps UTF-8 whole; 0x1B becomes \x1b.
    if (byte >= 0x20 && byte != 0x7F) {
      out.push_back(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += "\\x";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 15]);
    }
  }
  return out;
}

std::string sprintfString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // Measuring uses up the argument list it is given, hence the copy; the second call needs the
  // untouched one.
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(out.data(), out.size() + 1, format, args);
  va_end(args);
  return out;
}

}  // namespace morv
