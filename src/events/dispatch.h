// The events of a level: NextEventId, "specialKeys" and one output object per source event.
#pragma once

#include "core/context.h"
#include "json/cursor.h"
#include "json/writer.h"

namespace morv::events {

// `level` is a cursor inside the level element.
void writeEvents(Context& context, const json::Cursor& level, json::Writer& out);

}  // namespace morv::events
