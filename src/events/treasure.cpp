/*
 * Appends an event's treasure to the caller's money and item list, so what these already hold
 * stays.
 */
#include "events/treasure.h"

#include <string>

#include "events/converter.h"

namespace morv::events {

void readTreasure(json::Cursor& details, MoneyData& money, ItemList& items, bool skipEmptyOrNone) {
  int32_t amount = 0;
  if (details.integerIfPresent("gems", amount)) money.gems.push_back({.value = amount, .id = 0});
  details.integerIfPresent("platinum", money.coins[0]);
  if (details.integerIfPresent("jewelry", amount)) money.jewels.push_back({.value = amount, .id = 0});
  for (size_t n = 1; n <= kTreasureSlots; ++n) {
    std::string item;
    // A gap does not end the walk; later slots are still read.
    if (!details.textIfPresent(numberedKey("item_", n), item)) continue;
    if (skipEmptyOrNone && (item.empty() || item == "none")) continue;
    ItemEntry& entry = items.emplace_back();
    // Taken after the append, so keys start at 1 and skip no number: with only "item_1" and
    // "item_3" taken into an empty list, "item_3" gets key 2.
    entry.key = static_cast<int32_t>(items.size());
    entry.itemId = std::move(item);
    entry.quantity = 0;
    details.integerIfPresent(numberedKey("item_", n, "_quantity"), entry.quantity);
  }
}

}  // namespace morv::events
