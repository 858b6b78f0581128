#include "events/placement.h"

#include <algorithm>

namespace morv::events {

void indexEventPlaces(LevelState& level) {
  level.eventPlaces.clear();
  const int32_t width = std::clamp(level.width, 0, kMapSide);
  const int32_t height = std::clamp(level.height, 0, kMapSide);
  // Columns are visited in order, so a later column replaces the place an earlier one gave; within
  // a column only the first row that holds the id counts.
  for (int32_t x = 0; x < width; ++x) {
    for (int32_t y = 0; y < height; ++y) {
      auto [place, added] = level.eventPlaces.try_emplace(level.cell(x, y).eventId, x, y);
      if (!added && place->second.first != x) place->second = {x, y};
    }
  }
}

}  // namespace morv::events
