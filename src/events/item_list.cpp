/*
 * Copies a source item array into ItemEntry records and writes them back out; the source supplies
 * only name and id, so ready, quantity, charges and the like keep ItemEntry's defaults.
 */
#include "events/item_list.h"

#include "core/text.h"

namespace morv::events {

void readItemList(const Context& context, json::Cursor& cursor, std::string_view arrayName, ItemList& items) {
  cursor.setQuiet();
  int32_t position = 0;
  cursor.walkArray(arrayName, [&](json::Cursor& item) {
    ItemEntry entry;
    std::string_view name = item.text("name");
    std::string_view id = item.text("id");
    // A name "Ring" with id "7" stays "Ring" if the catalog holds it, otherwise becomes "Ring|7".
    entry.itemId = awaitItemNames(context.inputs.items).has(name) ? std::string(name) : cat(name, "|", id);
    // Counting restarts at 1 on each call, even when items already has entries.
    entry.key = ++position;
    items.push_back(std::move(entry));
  });
}

void writeItemList(json::Writer& out, json::Key key, const ItemList& items) {
  out.openArray(key);
  for (const ItemEntry& entry : items) {
    out.openElement();
    out.int32("key", entry.key);
    out.text("itemID", entry.itemId);
    out.int32("ready", entry.ready);
    out.int32("quantity", entry.quantity);
    out.int32("identified", entry.identified);
    out.int32("charges", entry.charges);
    out.uint8("cursed", entry.cursed);
    out.int32("paid", entry.paid);
    out.closeObject();
  }
  out.closeArray();
}

}  // namespace morv::events
