#include "events/dispatch_table.h"

#include <algorithm>
#include <array>

namespace morv::events {

namespace {

// One row per source type. Adding a converter: write the function (in events/converters/) and put
// it into its row.
constexpr std::array<DispatchRow, 43> kRows = {{
    {"Add NPC", 1, nullptr},
    {"Camp", 2, nullptr},
    {"Chain", 3, nullptr},
    {"Combat", 4, nullptr},
    {"Combat Treasure", 5, nullptr},
    {"Damage", 6, nullptr},
    {"Encounter", 7, nullptr},
    {"Enter Password", 8, nullptr},
    {"Gain Experience", 9, nullptr},
    {"Give Treasure", 10, nullptr},
    {"Guided Tour", 11, nullptr},
    {"HealParty", 38, nullptr},
    {"Journal", 43, nullptr},
    {"Monster", kNoEventType, nullptr},
    {"NPC Says", 13, nullptr},
    {"Null", kNoEventType, nullptr},
    {"Pass Time", 14, nullptr},
    {"Pick One Combat", 4, nullptr},
    {"Quest Stage", 16, nullptr},
    {"Question Button", 17, nullptr},
    {"Question List", 18, nullptr},
    {"Question Yes No", 19, nullptr},
    {"Random", 41, nullptr},
    {"Remove NPC", 20, nullptr},
    {"Rest", kNoEventType, nullptr},
    {"Shop", 21, nullptr},
    {"Small Town", 22, nullptr},
    {"Sounds", 23, nullptr},
    {"Special Items", 24, nullptr},
    {"Stairs", 32, nullptr},
    {"TakePartyItems", 37, nullptr},
    {"Tavern", 26, nullptr},
    {"Tavern Tales", 27, nullptr},
    {"Teleporter", 32, nullptr},
    {"Temple", 29, nullptr},
    {"Text Statement", 30, nullptr},
    {"Tour", kNoEventType, nullptr},
    {"Training Hall", 31, nullptr},
    {"Transfer Module", 32, nullptr},
    {"Utilities", 33, nullptr},
    {"Vault", 34, nullptr},
    {"Who Pays", 35, nullptr},
    {"Who Tries", 36, nullptr},
}};

bool bySourceType(const DispatchRow& row, std::string_view type) {
  return row.sourceType < type;
}

}  // namespace

std::span<const DispatchRow> dispatchTable() {
  return kRows;
}

const DispatchRow* findDispatchRow(std::span<const DispatchRow> table, std::string_view sourceType) {
  auto row = std::lower_bound(table.begin(), table.end(), sourceType, bySourceType);
  if (row == table.end() || row->sourceType != sourceType) return nullptr;
  return &*row;
}

}  // namespace morv::events
