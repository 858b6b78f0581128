// The treasure members that the design's treasure events share (Combat Treasure, Give Treasure).
#pragma once

#include <cstddef>

#include "events/item_list.h"
#include "events/money.h"
#include "json/cursor.h"

namespace morv::events {

inline constexpr size_t kTreasureSlots = 8;  // "item_1" to "item_8"

// "gems", "platinum" and "jewelry", each added to `money` only when present, then the item slots
// "item_1" to "item_8" with their "item_%d_quantity". A slot is taken when its item member is
// present; with `skipEmptyOrNone` also only when its text is neither empty nor "none".
void readTreasure(json::Cursor& details, MoneyData& money, ItemList& items, bool skipEmptyOrNone);

}  // namespace morv::events
