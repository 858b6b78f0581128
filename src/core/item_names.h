// The names under which items.txt lists its items, as the parts of the run that refer to items look
// them up: the events' item lists, the monsters' equipment and the levels' references. The items
// stage settles them (textdb/item_catalog.h holds the table); the others ask the stage for them
// where they first need one.
#pragma once

#include <string_view>

namespace morv {

class ItemNames {
 public:
  // Whether some item of items.txt has exactly this name.
  virtual bool has(std::string_view name) const = 0;

 protected:
  ~ItemNames() = default;
};

// What the items stage gives the parts that refer to items. A part converted beside the stage (a
// level, with more than one job) waits in awaitNames() until the stage has read every item and
// settled the names, which comes before the stage writes its records; after the stage it has them
// at once. A stage that ended without settling them (it stopped the run) gives none, and what is
// converted with them is not kept.
class ItemNamesSource {
 public:
  virtual const ItemNames& awaitNames() const = 0;

 protected:
  ~ItemNamesSource() = default;
};

// The names of `source` once settled, none without a source (a run or a test without items).
const ItemNames& awaitItemNames(const ItemNamesSource* source);

}  // namespace morv
