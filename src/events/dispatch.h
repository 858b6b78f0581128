// The events of a level: NextEventId, "specialKeys" and one output object per source event.
#pragma once

#include <cstdint>
#include <span>

#include "core/context.h"
#include "events/dispatch_table.h"
#include "json/cursor.h"
#include "json/writer.h"

namespace morv::events {

// `level` is a cursor inside the level element. Indexes where the level's events sit on its map,
// sets context.level.nextEventId, then writes "specialKeys" and "events".
void writeEvents(Context& context, const json::Cursor& level, json::Writer& out);
// The same with another dispatch table, sorted as dispatchTable() is.
void writeEvents(Context& context, const json::Cursor& level, json::Writer& out,
                 std::span<const DispatchRow> table);

// One more than the largest "id" among the level's source events, and at least 1.
int32_t computeNextEventId(const json::Cursor& level);

}  // namespace morv::events
