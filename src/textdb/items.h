// items.txt and the item catalog, from the design's "items" array.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/item_catalog.h"
#include "json/cursor.h"
#include "textdb/database.h"

namespace morv::textdb {

// `items` is a cursor that has entered the "items" array (or failed to). Reads every item, makes
// equal names distinct and writes items.txt; gives the final names, in order, which the run keeps
// as its item catalog.
std::vector<std::string> convertItems(Context& context, DatabaseFiles& files, json::Cursor& items);
// The same, with the final names assigned to `catalog` as soon as they are settled, before the
// records are written: the levels converted beside the items wait for no more than that. Done
// aside (the context has a capture), the records are left to be written in the stage's turn.
void convertItemsInto(Context& context, DatabaseFiles& files, json::Cursor& items, ItemCatalog& catalog);

// Item by item in order, each name is compared with every later one as the names stand at that
// moment; on a match both get "|" and their own id appended. So of three equal names only the
// first two change, and an extended name can meet a later item's name.
void makeNamesDistinct(std::vector<std::string>& names, const std::vector<std::string>& ids);

// "WEAPON" to "CANNOT" for the codes 0 to 11; a larger code packs six characters in base 38.
std::string readiedLocationText(uint32_t code);

}  // namespace morv::textdb
