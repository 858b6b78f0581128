// Where the events of the current level sit on its map.
#pragma once

#include "events/level_state.h"

namespace morv::events {

// Fills level.eventPlaces from the map grid over the level's map size: for every event id, the last
// column holding it and, in that column, its first row. Cells without an event hold id 0, so id 0
// gets the place of such a cell. One pass over the map, so placing an event is a lookup.
void indexEventPlaces(LevelState& level);

}  // namespace morv::events
