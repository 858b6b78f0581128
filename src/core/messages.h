// The program's messages as patterns: each report, console message and stop text with its variable
// part written as %s (a text), %d (a number) or %x (a hexadecimal number). The summary of a run
// groups what it printed by these patterns and the --report records carry them; the stops' rows
// also hold the sentence told when the place of the stop gives nothing more particular.
#pragma once

#include <span>
#include <string_view>

namespace morv {

struct MessagePattern {
  std::string_view pattern;
  std::string_view advice;  // for a stop, else empty
};

// Every pattern, the more particular before the more general where one text matches two.
std::span<const MessagePattern> messagePatterns();

// The row whose pattern `message` matches, or null.
const MessagePattern* findPattern(std::string_view message);
// The pattern of `message`: that of its row, or the message itself when no row matches.
std::string_view patternOf(std::string_view message);
// Whether `message` is `pattern` with its placeholders filled in.
bool matchesPattern(std::string_view pattern, std::string_view message);

}  // namespace morv
