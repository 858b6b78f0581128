#include "events/dispatch_table.h"

#include <algorithm>
#include <array>

#include "events/converter.h"
#include "events/converters/logic.h"
#include "events/converters/prompts.h"
#include "events/converters/story.h"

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
    {"Question Yes No", EventType::kQuestionYesNo, convert<QuestionYesNoEvent>},
    {"Random", EventType::kRandomEvent, convert<RandomEvent>},
    {"Remove NPC", EventType::kRemoveNpc, convert<RemoveNpcEvent>},
    {"Rest", EventType::kNoEvent, convertRest},
    {"Shop", EventType::kShop, nullptr},
    {"Small Town", EventType::kSmallTown, nullptr},
    {"Sounds", EventType::kSounds, convert<SoundsEvent>},
    {"Special Items", EventType::kSpecialItem, convert<SpecialItemEvent>},
    {"Stairs", EventType::kTransferModule, nullptr},
    {"TakePartyItems", EventType::kTakePartyItems, convert<TakePartyItemsEvent>},
    {"Tavern", EventType::kTavern, nullptr},
    {"Tavern Tales", EventType::kTavernTales, nullptr},
    {"Teleporter", EventType::kTransferModule, nullptr},
    {"Temple", EventType::kTemple, nullptr},
    {"Text Statement", EventType::kTextStatement, convert<TextStatementEvent>},
    {"Tour", EventType::kNoEvent, convertTour},
    {"Training Hall", EventType::kTrainingHall, nullptr},
    {"Transfer Module", EventType::kTransferModule, nullptr},
    {"Utilities", EventType::kUtilities, convert<UtilitiesEvent>},
    {"Vault", EventType::kVault, nullptr},
    {"Who Pays", EventType::kWhoPays, convert<WhoPaysEvent>},
    {"Who Tries", EventType::kWhoTries, convert<WhoTriesEvent>},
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
