// The zones and step events of a level, read from its "config" object.
#pragma once

#include "core/context.h"
#include "json/cursor.h"
#include "json/writer.h"

namespace morv::levels {

// Writes "zones": one object per source zone, most settings fixed, with the level's camp and
// treasure pictures mapped through the art map.
void writeZones(Context& context, const json::Cursor& config, json::Writer& out);

// Writes "stepEvents": one object per source step event with its 16 zone triggers; the events they
// name go to `references`, when given.
void writeStepEvents(const json::Cursor& config, json::Writer& out, LevelReferences* references = nullptr);

}  // namespace morv::levels
