/*
 * Words a Place from the level inward; an event outside a level gives empty text.
 */
#include "core/record.h"

#include "core/text.h"

namespace morv {

std::string Place::describe() const {
  if (!inLevel) return {};
  std::string out = cat("level ", num(level));
  if (inEvent) out += cat(", event ", num(event), " (", type, ")");
  return out;
}

}  // namespace morv
