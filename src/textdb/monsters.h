// monsters.txt: one record per element of the design's "monsters" array.
#pragma once

#include "core/context.h"
#include "json/cursor.h"
#include "textdb/database.h"

namespace morv::textdb {

// `monsters` is a cursor that has entered the "monsters" array (or failed to).
void convertMonsters(Context& context, DatabaseFiles& files, json::Cursor& monsters);

}  // namespace morv::textdb
