#include "events/placement.h"

#include <algorithm>
#include <vector>

namespace morv::events {

void indexEventPlaces(LevelState& level) {
  const int32_t width = std::clamp(level.width, 0, kMapSide);
  const int32_t height = std::clamp(level.height, 0, kMapSide);
  std::vector<EventPlaces::Entry> cells;
  cells.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  // A cell of a column with the id of the cell above it is never the first entry of its id: that
  // cell ranks before it. Maps hold long runs of one id (no event above all), so few are sorted.
  for (int32_t x = 0; x < width; ++x) {
    for (int32_t y = 0; y < height; ++y) {
      const int32_t id = level.cell(x, y).eventId;
      if (y == 0 || id != level.cell(x, y - 1).eventId) cells.push_back({id, {x, y}});
    }
  }
  // By id, then the last column first and in it the first row: the first entry of each id is the
  // place a column-by-column scan that keeps the last column's first match would find.
  std::sort(cells.begin(), cells.end(), [](const EventPlaces::Entry& a, const EventPlaces::Entry& b) {
    if (a.first != b.first) return a.first < b.first;
    if (a.second.first != b.second.first) return a.second.first > b.second.first;
    return a.second.second < b.second.second;
  });
  cells.erase(std::unique(cells.begin(), cells.end(),
                          [](const EventPlaces::Entry& a, const EventPlaces::Entry& b) {
                            return a.first == b.first;
                          }),
              cells.end());
  level.eventPlaces.assignSorted(std::move(cells));
}

}  // namespace morv::events
