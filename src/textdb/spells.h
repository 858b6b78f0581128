// spells.txt: one record per element of the design's "spells" array.
#pragma once

#include <string_view>

#include "core/context.h"
#include "json/cursor.h"
#include "textdb/database.h"

namespace morv::textdb {

inline constexpr std::string_view kSpellsFileName = "spells.txt";

// `spells` is a cursor that has entered the "spells" array (or failed to). The spells' names go to
// `names`, when given, for the checks of what the design refers to.
void convertSpells(Context& context, DatabaseFiles& files, json::Cursor& spells,
                   DatabaseNames* names = nullptr);

}  // namespace morv::textdb
