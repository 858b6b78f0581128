// The side-by-side conversion of a design's levels.
#pragma once

#include <vector>

#include "core/context.h"
#include "json/cursor.h"

namespace morv::levels {

// Levels converted by `jobs` threads, each into memory, and handed to the run strictly in level
// order by this thread, so that files, console lines, reports and entry points, and a stop in the
// middle of a level, are those of the conversion one by one. At most as many levels as threads are
// converted ahead of the one handed on, which bounds the memory they hold.
void convertSideBySide(Context& context, std::vector<json::Cursor>& levels, int jobs);

}  // namespace morv::levels
