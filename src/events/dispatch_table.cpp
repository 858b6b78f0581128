/*
 * Maps the type text of a source event to its converter and to the event type handed to that
 * converter. The dispatcher looks up each event's text here, calls the converter of the row it
 * gets, and reports an unknown type when there is none. Several texts can share an event type:
 * Stairs, Teleporter and Transfer Module all become kTransferModule, so the source text cannot be
 * recovered from it. The lookup is a binary search and depends on the rows being sorted.
 */
#include "events/dispatch_table.h"

#include <algorithm>

#include "events/converter.h"
#include "events/converters/combat.h"
#include "events/converters/control.h"
#include "events/converters/logic.h"
#include "events/converters/messages.h"
#include "events/converters/questions.h"
#include "events/converters/rewards.h"
#include "events/converters/services.h"
#include "events/converters/story.h"
#include "events/converters/tours.h"
#include "events/converters/towns.h"
#include "events/converters/transport.h"

namespace morv::events {

namespace {

// One row per source type, sorted by its text, each with its converter. A row's event type is the "eventType"
// its events are written with, which is not always the type the source text names. The table is as long
// as its rows: a row added is all it takes.
constexpr DispatchRow kRows[] = {
    {"Add NPC", EventType::kAddNpc, convert<AddNpcEvent>},
    {"Camp", EventType::kCamp, convert<CampEvent>},
    {"Chain", EventType::kChain, convert<ChainEvent>},
    {"Combat", EventType::kCombat, convert<CombatEvent>},
    {"Combat Treasure", EventType::kCombatTreasure, convert<CombatTreasureEvent>},
    {"Damage", EventType::kDamage, convert<DamageEvent>},
    {"Encounter", EventType::kEncounter, convert<EncounterEvent>},
    {"Enter Password", EventType::kEnterPassword, convert<EnterPasswordEvent>},
    {"Gain Experience", EventType::kGainExperience, convert<GainExperienceEvent>},
    {"Give Treasure", EventType::kGiveTreasure, convert<GiveTreasureEvent>},
    {"Guided Tour", EventType::kGuidedTour, convert<GuidedTourEvent>},
    {"HealParty", EventType::kHealParty, convert<HealPartyEvent>},
    {"Journal", EventType::kAddToJournal, convert<JournalEvent>},
    {"Monster", EventType::kNoEvent, convertMonster},
    {"NPC Says", EventType::kNpcSays, convert<NpcSaysEvent>},
    {"Null", EventType::kNoEvent, convertNull},
    {"Pass Time", EventType::kPassTime, convert<PassTimeEvent>},
    {"Pick One Combat", EventType::kCombat, convert<CombatEvent>},
    {"Quest Stage", EventType::kQuestStage, convert<QuestStageEvent>},
    {"Question Button", EventType::kQuestionButton, convert<QuestionButtonEvent>},
    {"Question List", EventType::kQuestionList, convert<QuestionListEvent>},
    {"Question Yes No", EventType::kQuestionYesNo, convert<QuestionYesNoEvent>},
    {"Random", EventType::kRandomEvent, convert<RandomEvent>},
    {"Remove NPC", EventType::kRemoveNpc, convert<RemoveNpcEvent>},
    {"Rest", EventType::kNoEvent, convertRest},
    {"Shop", EventType::kShop, convert<ShopEvent>},
    {"Small Town", EventType::kSmallTown, convert<SmallTownEvent>},
    {"Sounds", EventType::kSounds, convert<SoundsEvent>},
    {"Special Items", EventType::kSpecialItem, convert<SpecialItemEvent>},
    {"Stairs", EventType::kTransferModule, convert<StairsEvent>},
    {"TakePartyItems", EventType::kTakePartyItems, convert<TakePartyItemsEvent>},
    {"Tavern", EventType::kTavern, convert<TavernEvent>},
    {"Tavern Tales", EventType::kTavernTales, convert<TavernTalesEvent>},
    {"Teleporter", EventType::kTransferModule, convert<TeleporterEvent>},
    {"Temple", EventType::kTemple, convert<TempleEvent>},
    {"Text Statement", EventType::kTextStatement, convert<TextStatementEvent>},
    {"Tour", EventType::kNoEvent, convertTour},
    {"Training Hall", EventType::kTrainingHall, convert<TrainingHallEvent>},
    {"Transfer Module", EventType::kTransferModule, convert<TransferEvent>},
    {"Utilities", EventType::kUtilities, convert<UtilitiesEvent>},
    {"Vault", EventType::kVault, convert<VaultEvent>},
    {"Who Pays", EventType::kWhoPays, convert<WhoPaysEvent>},
    {"Who Tries", EventType::kWhoTries, convert<WhoTriesEvent>},
};

// The order is by character code, not alphabetical: "NPC Says" comes before "Null" because
// capitals precede small letters, and "Quest Stage" before "Question Button" because a space
// precedes letters. A misplaced row could be missed by the search, and of two rows with the same
// text only the first would be found.
static_assert(sortedOnce(kRows), "dispatch rows must be sorted by source type, each once");

// Row first and text second, as std::lower_bound calls it. The comparison is exact, so case and
// spaces count.
bool bySourceType(const DispatchRow& row, std::string_view type) {
  return row.sourceType < type;
}

}  // namespace

// The span views a constant array that lives as long as the program, so it and pointers to its
// rows can be kept.
std::span<const DispatchRow> dispatchTable() {
  return kRows;
}

// The table passed in must be sorted like kRows; the compile-time check covers only kRows. The
// result points into that table, so it is valid only as long as its rows are.
const DispatchRow* findDispatchRow(std::span<const DispatchRow> table, std::string_view sourceType) {
  auto row = std::lower_bound(table.begin(), table.end(), sourceType, bySourceType);
  // The search yields the first row not less than the text, which need not be a match: "Tent"
  // lands on "Text Statement" and gives null. A text after the last row, such as "shop" in small
  // letters, yields the end, which must be tested before the row is read. An empty table ends
  // there too.
  if (row == table.end() || row->sourceType != sourceType) return nullptr;
  return &*row;
}

}  // namespace morv::events
