// ItemList: the items an event gives, sells or takes, named as items.txt names them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/context.h"
#include "json/cursor.h"
#include "json/writer.h"

namespace morv::events {

struct ItemEntry {
  int32_t key = 0;  // position in the source array, counted from 1
  std::string itemId;
  int32_t ready = 0;
  int32_t quantity = 1;
  int32_t identified = 0;
  int32_t charges = 1;
  uint8_t cursed = 0;
  int32_t paid = 0;
};

using ItemList = std::vector<ItemEntry>;

// Makes the cursor quiet and appends the items of the array `arrayName`; an absent array adds
// nothing. An item whose name the catalog does not hold as it stands is named "name|id", the form
// items.txt gives to items that share a name.
void readItemList(const Context& context, json::Cursor& cursor, std::string_view arrayName, ItemList& items);

// Writes the items as an array of objects under `key`; an empty list writes an empty array.
void writeItemList(json::Writer& out, json::Key key, const ItemList& items);

}  // namespace morv::events
