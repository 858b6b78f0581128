// spells.txt: one record per element of the design's "spells" array.
#pragma once

#include "core/context.h"
#include "json/cursor.h"
#include "textdb/database.h"

namespace morv::textdb {

// `spells` is a cursor that has entered the "spells" array (or failed to).
void convertSpells(Context& context, DatabaseFiles& files, json::Cursor& spells);

}  // namespace morv::textdb
