#include "events/converter.h"

#include "core/text.h"

namespace morv::events {

void startNextEvent(json::Writer& out) {
  out.closeObject();
  out.openElement();
}

std::string numberedKey(std::string_view prefix, int64_t n, std::string_view suffix, size_t width) {
  const std::string digits = num(n);
  std::string key(prefix);
  if (digits.size() < width) key.append(width - digits.size(), '0');
  key += digits;
  key.append(suffix);
  return key;
}

}  // namespace morv::events
