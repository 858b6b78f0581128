// One LevelNNN.txt per element of the design's "levels" array.
#pragma once

#include "core/context.h"
#include "json/cursor.h"

namespace morv::levels {

// `levels` has entered the "levels" array and `global` the "global" object (or failed to).
void convertLevels(Context& context, json::Cursor& levels, json::Cursor& global);

}  // namespace morv::levels
