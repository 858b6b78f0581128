// items.txt and the item catalog, from the design's "items" array.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/context.h"
#include "json/cursor.h"
#include "textdb/database.h"
#include "textdb/item_catalog.h"

namespace morv::textdb {

inline constexpr std::string_view kItemsFileName = "items.txt";

// `items` is a cursor that has entered the "items" array (or failed to). Reads every item (with more
// than one job in slices at once, on the run's runner), makes equal names distinct, settles them in
// `catalog` as soon as they are final, before the records are written (the levels converted beside
// the items wait for no more than that), and writes items.txt. Done aside (the context has a
// capture), the records are left to be written in the stage's turn.
void convertItems(Context& context, DatabaseFiles& files, json::Cursor& items, SharedItemCatalog& catalog);

// Item by item in order, each name is compared with every later one as the names stand at that
// moment; on a match both get "|" and their own id appended. So of three equal names only the
// first two change, and an extended name can meet a later item's name.
void makeNamesDistinct(std::vector<std::string>& names, const std::vector<std::string>& ids);

// "WEAPON" to "CANNOT" for the codes 0 to 11; a larger code packs six characters in base 38.
std::string readiedLocationText(uint32_t code);

}  // namespace morv::textdb
