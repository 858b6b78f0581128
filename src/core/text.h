// Small text helpers shared by every layer. Messages are built by concatenation rather than printf,
// so design texts holding NUL bytes or percent signs pass through whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace morv {

inline void appendAll(std::string&) {}
template <typename... Rest>
void appendAll(std::string& out, std::string_view first, const Rest&... rest) {
  out.append(first);
  appendAll(out, rest...);
}

// Joins texts: cat("Converting level ", num(7), "\n").
template <typename... Parts>
std::string cat(const Parts&... parts) {
  std::string out;
  appendAll(out, std::string_view(parts)...);
  return out;
}

// "%d" and "%lld" without a locale.
std::string num(int64_t value);
// "%f": six decimals, always with a dot.
std::string fixed6(double value);
// The text with its ASCII small letters made capitals; other bytes as they are.
std::string upperCase(std::string_view text);
// The text on one line: line ends, tabs and the other control bytes written as escapes (\n, \r,
// \t, \xHH), and the backslash as \\ where it begins one of them, so that a path with a line end in
// it does not split a line that names it.
std::string oneLine(std::string_view text);
// Appends `text` to `out` with each line end written as CR LF, as a text file's sink writes it: for
// text laid out ahead of its file (on another thread, or in a record handed on in one piece).
void appendCrLf(std::string& out, std::string_view text);
// printf into a string, for the few formats with widths ("Level%03d.txt").
std::string sprintfString(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace morv
