/*
 * Moves a writer from one finished event object to the next, and builds zero-padded numbered keys.
 */
#include "events/converter.h"

#include <charconv>

namespace morv::events {

void startNextEvent(json::Writer& out) {
  out.closeObject();
  out.openElement();
}

std::string numberedKey(std::string_view prefix, size_t n, std::string_view suffix, size_t width) {
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  const size_t count = static_cast<size_t>(end - digits);
  std::string key(prefix);
  // A number longer than `width` stays whole: 123 at width 2 gives "123".
  if (count < width) key.append(width - count, '0');
  key.append(digits, count);
  key.append(suffix);
  return key;
}

}  // namespace morv::events
