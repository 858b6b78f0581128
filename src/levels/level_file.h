// One LevelNNN.txt per element of the design's "levels" array.
#pragma once

#include "core/context.h"
#include "json/cursor.h"
#include "json/writer.h"

namespace morv::levels {

// `levels` has entered the "levels" array and `global` the "global" object (or failed to).
void convertLevels(Context& context, json::Cursor& levels, json::Cursor& global);

// Writes "levelInfo": the map size (stopping on a map larger than 100 x 100), the level's name and
// its entry points, one per line; records the entry points in the last LevelEntryPoints record
// and the map size in the LevelState. `config` is the level's config cursor.
void writeLevelInfo(Context& context, json::Cursor& config, json::Writer& out);

}  // namespace morv::levels
