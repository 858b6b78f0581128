#include "events/placement.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace morv::events {

void indexEventPlaces(LevelState& level) {
  const int32_t width = std::clamp(level.width, 0, kMapSide);
  const int32_t height = std::clamp(level.height, 0, kMapSide);
  // Each cell as one number that sorts as its entry must: by id, then the last column first and
  // in it the first row, so that the first of each id is the place a column-by-column scan that
  // keeps the last column's first match would find. The id's sign bit flipped sorts it as signed.
  std::vector<uint64_t> keys;
  keys.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  const auto id = [](uint64_t key) {
    return static_cast<int32_t>(static_cast<uint32_t>(key >> 32) ^ 0x80000000u);
  };
  for (int32_t x = 0; x < width; ++x) {
    const uint64_t column = static_cast<uint64_t>(kMapSide - 1 - x) << 16;
    for (int32_t y = 0; y < height; ++y) {
      // A cell with the id of the cell above it ranks after that one: never the first of its id.
      // Maps hold long runs of one id (no event above all), so few are sorted.
      const int32_t cellId = level.cell(x, y).eventId;
      if (y > 0 && cellId == level.cell(x, y - 1).eventId) continue;
      keys.push_back(static_cast<uint64_t>(static_cast<uint32_t>(cellId) ^ 0x80000000u) << 32 | column |
                     static_cast<uint64_t>(y));
    }
  }
  std::sort(keys.begin(), keys.end());
  std::vector<EventPlaces::Entry> entries;
  entries.reserve(keys.size());
  for (const uint64_t key : keys) {
    if (!entries.empty() && entries.back().first == id(key)) continue;
    entries.push_back(
        {id(key),
         {kMapSide - 1 - static_cast<int32_t>(key >> 16 & 0xFFFF), static_cast<int32_t>(key & 0xFFFF)}});
  }
  level.eventPlaces.assignSorted(std::move(entries));
}

}  // namespace morv::events
