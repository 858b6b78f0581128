// The state of the level being converted: its map, its art slots and the next free event id, which
// the event conversions read and the levels stage fills. An object of its own, so that each thread
// converting levels keeps one and resets it for the next level.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/wrap.h"

namespace morv {

// A cell of the map. Its texts are views of texts that live as long as the program: the blockage
// names of the map reading's table and the overland mark, so that a grid of them is filled and
// cleared without a copy or an allocation.
struct MapCell {
  int32_t x = 0;
  int32_t y = 0;
  int32_t line = 0;
  int32_t eventId = 0;
  std::string_view overland;  // empty, or "1" where the overland rule marks the cell
  int32_t zone = 0;
  int32_t northWall = 0;
  std::string_view northBlock;
  int32_t eastWall = 0;
  std::string_view eastBlock;
  int32_t southWall = 0;
  std::string_view southBlock;
  int32_t westWall = 0;
  std::string_view westBlock;

  bool operator==(const MapCell&) const = default;
};

inline constexpr int kMapSide = 100;

// Event ids with their places (x, y) on a map, sorted by id: at most one entry per cell, searched by
// bisection, so no choice of ids can make a lookup slow.
class EventPlaces {
 public:
  using Place = std::pair<int32_t, int32_t>;
  using Entry = std::pair<int32_t, Place>;

  EventPlaces() = default;
  EventPlaces(std::initializer_list<Entry> entries) : entries_(entries) {
    std::sort(entries_.begin(), entries_.end());
  }
  // Takes entries sorted by id, one per id.
  void assignSorted(std::vector<Entry> entries) { entries_ = std::move(entries); }
  void clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }
  // The place of an id, or null.
  const Place* find(int32_t id) const {
    auto found = std::lower_bound(entries_.begin(), entries_.end(), id,
                                  [](const Entry& entry, int32_t key) { return entry.first < key; });
    return found != entries_.end() && found->first == id ? &found->second : nullptr;
  }

 private:
  std::vector<Entry> entries_;
};

struct LevelState {
  // The map size of the current level.
  int32_t width = 0;
  int32_t height = 0;
  int32_t currentLevelIndex = 0;  // level number minus 1
  // The cell (x, y) is at x * 100 + y.
  std::vector<MapCell> grid = std::vector<MapCell>(kMapSide * kMapSide);
  std::array<std::string, 16> wallSlots;
  std::array<std::string, 5> backdropSlots;
  // The lines of the members that named each slot, 0 for the slots no member names.
  std::array<int32_t, 16> wallSlotLines{};
  std::array<int32_t, 5> backdropSlotLines{};
  std::string campArt;
  std::string treasureArt;
  int32_t nextEventId = 1;
  // Where each event id of the current level sits on its map, filled once per level before its
  // events are converted, so placing an event never scans the map.
  EventPlaces eventPlaces;

  // Takes the level's next free event id for an event a converter creates, and raises it (wrapping
  // at 32 bits).
  int32_t takeEventId() {
    const int32_t id = nextEventId;
    nextEventId = addWrapped(id, 1);
    return id;
  }

  // Grid positions (x * 100 + y) that the map reading changed since the grid was last cleared, so
  // that clearing it for the next level costs what the previous level's map cost, not the whole grid.
  std::vector<uint32_t> filledCells;

  MapCell& cell(int x, int y) { return grid[static_cast<size_t>(x) * kMapSide + static_cast<size_t>(y)]; }
  const MapCell& cell(int x, int y) const {
    return grid[static_cast<size_t>(x) * kMapSide + static_cast<size_t>(y)];
  }
  // The cell at (x, y), remembered for clearMap(). Both must lie in 0 to 99.
  MapCell& fillCell(int x, int y) {
    filledCells.push_back(static_cast<uint32_t>(x) * kMapSide + static_cast<uint32_t>(y));
    return cell(x, y);
  }
  // Returns every cell changed through fillCell() to its initial state.
  void clearMap() {
    for (uint32_t position : filledCells) grid[position] = MapCell{};
    filledCells.clear();
  }
  // Back to the state before any level, at the cost of what the last level's map changed, not of
  // the whole grid: one state converts level after level.
  void reset() {
    width = 0;
    height = 0;
    currentLevelIndex = 0;
    clearMap();
    wallSlots.fill(std::string());
    backdropSlots.fill(std::string());
    wallSlotLines.fill(0);
    backdropSlotLines.fill(0);
    campArt.clear();
    treasureArt.clear();
    nextEventId = 1;
    eventPlaces.clear();
  }
};

}  // namespace morv
