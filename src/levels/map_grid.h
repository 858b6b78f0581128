// The map of a level: its wall and backdrop slots, its cells with zones, event ids, walls and
// blockages, and the "map_grid" member of the level file. The cells stay in the run's LevelState
// after they are written, so that the level's events can be placed on them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/context.h"
#include "json/cursor.h"
#include "json/writer.h"

namespace morv::levels {

// Clears the map, builds the wall and backdrop slot names, reads the camp and treasure art names
// and the cells of "map_grid", and marks the cells of an overland level. `level` is inside the
// level element, `config` inside its "config" object (or on the level element when it had none).
void readMapGrid(Context& context, const json::Cursor& level, json::Cursor& config);

// Writes "map_grid": the cells of the current map size, row by row, seven lines each.
void writeMapGrid(const LevelState& level, json::Writer& out);

// The first wall slot named `wallName`, or -1.
int32_t wallSlot(const std::array<std::string, 16>& slots, std::string_view wallName);

// The first wall slot named `wallName`; 0 with a message on the console when no slot is, told with
// `line` (the map cell's).
int32_t wallSlotIndex(Console& console, const std::array<std::string, 16>& slots, std::string_view wallName,
                      int32_t line = 0);

// The target's name for a source wall blockage; "????" for a text it has no name for. A view of a
// text that lives as long as the program.
std::string_view translateBlockage(std::string_view source);

}  // namespace morv::levels
