// monsters.txt: one record per element of the design's "monsters" array.
#pragma once

#include <string_view>

#include "core/context.h"
#include "json/cursor.h"
#include "textdb/database.h"

namespace morv::textdb {

inline constexpr std::string_view kMonstersFileName = "monsters.txt";

// `monsters` is a cursor that has entered the "monsters" array (or failed to). The monsters' names
// and equipment go to `names`, when given, for the checks of what the design refers to.
void convertMonsters(Context& context, DatabaseFiles& files, json::Cursor& monsters,
                     DatabaseNames* names = nullptr);

// Once the items are known: a warning for each item a monster carries that items.txt does not have.
void checkMonsterEquipment(Context& run);

}  // namespace morv::textdb
