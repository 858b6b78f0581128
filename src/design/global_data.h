// GlobalData.txt: the game-wide settings of the target engine.
#pragma once

#include <string_view>

#include "core/context.h"
#include "json/cursor.h"

namespace morv::design {

inline constexpr std::string_view kGlobalDataFileName = "GlobalData.txt";

// `global` is a cursor that has entered the design's "global" object (or failed to). Runs after
// every level was converted: the start position comes from the levels' entry points.
void convertGlobalData(Context& context, json::Cursor& global);

}  // namespace morv::design
