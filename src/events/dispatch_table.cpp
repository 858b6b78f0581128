#include "events/dispatch_table.h"

#include <algorithm>
#include <array>

#include "events/converter.h"
#include "events/converters/services.h"
#include "events/converters/story.h"
#include "events/converters/towns.h"

namespace morv::events {

namespace {

// One row per source type, sorted by its text. A row's event type is the "eventType" its events are
// written with, which is not always the type the source text names.
constexpr std::array<DispatchRow, 43> kRows = {{
    {"Add NPC", EventType::kAddNpc, convert<AddNpcEvent>},
    {"Camp", EventType::kCamp, convert<CampEvent>},
    {"Chain", EventType::kChain, convert<ChainEvent>},
    {"Combat", EventType::kCombat, nullptr},
    {"Combat Treasure", EventType::kCombatTreasure, nullptr},
    {"Damage", EventType::kDamage, nullptr},
    {"Encounter", EventType::kEncounter, nullptr},
    {"Enter Password", EventType::kEnterPassword, nullptr},
    {"Gain Experience", EventType::kGainExperience, nullptr},
    {"Give Treasure", EventType::kGiveTreasure, nullptr},
    {"Guided Tour", EventType::kGuidedTour, nullptr},
    {"HealParty", EventType::kHealParty, nullptr},
    {"Journal", EventType::kAddToJournal, convert<JournalEvent>},
    {"Monster", EventType::kNoEvent, nullptr},
    {"NPC Says", EventType::kNpcSays, convert<NpcSaysEvent>},
    {"Null", EventType::kNoEvent, convertNull},
    {"Pass Time", EventType::kPassTime, nullptr},
    {"Pick One Combat", EventType::kCombat, nullptr},
    {"Quest Stage", EventType::kQuestStage, nullptr},
    {"Question Button", EventType::kQuestionButton, nullptr},
    {"Question List", EventType::kQuestionList, nullptr},
    {"Question Yes No", EventType::kQuestionYesNo, nullptr},
    {"Random", EventType::kRandomEvent, nullptr},
    {"Remove NPC", EventType::kRemoveNpc, nullptr},
    {"Rest", EventType::kNoEvent, nullptr},
    {"Shop", EventType::kShop, convert<ShopEvent>},
    {"Small Town", EventType::kSmallTown, convertSmallTown},
    {"Sounds", EventType::kSounds, nullptr},
    {"Special Items", EventType::kSpecialItem, nullptr},
    {"Stairs", EventType::kTransferModule, nullptr},
    {"TakePartyItems", EventType::kTakePartyItems, nullptr},
    {"Tavern", EventType::kTavern, convert<TavernEvent>},
    {"Tavern Tales", EventType::kTavernTales, convert<TavernTalesEvent>},
    {"Teleporter", EventType::kTransferModule, nullptr},
    {"Temple", EventType::kTemple, convert<TempleEvent>},
    {"Text Statement", EventType::kTextStatement, nullptr},
    {"Tour", EventType::kNoEvent, nullptr},
    {"Training Hall", EventType::kTrainingHall, convert<TrainingHallEvent>},
    {"Transfer Module", EventType::kTransferModule, nullptr},
    {"Utilities", EventType::kUtilities, nullptr},
    {"Vault", EventType::kVault, convert<VaultEvent>},
    {"Who Pays", EventType::kWhoPays, nullptr},
    {"Who Tries", EventType::kWhoTries, nullptr},
}};

constexpr bool sortedOnce(const std::array<DispatchRow, kRows.size()>& rows) {
  for (size_t i = 1; i < rows.size(); ++i) {
    if (!(rows[i - 1].sourceType < rows[i].sourceType)) return false;
  }
  return true;
}
static_assert(sortedOnce(kRows), "dispatch rows must be sorted by source type, each once");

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
