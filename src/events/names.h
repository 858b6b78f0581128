// The tables of names that only events use: the event types and what the event converters read
// and write. An index into a table is what a record stores.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "json/names.h"

namespace morv::events {

// The target engine's event types, written as "eventType" with the name of kEventType at the code.
enum class EventType : int32_t {
  // Also the default type of an EventHeader. Being 0, it is what a value-initialized EventType
  // holds.
  kNoEvent = 0,          // "No Event"
  // The values are spelled out because each is a position in names::kEventType; changing one
  // changes the text written for the event.
  kAddNpc = 1,           // "Add NPC"
  kCamp = 2,             // "Camp"
  kChain = 3,            // "Chain"
  kCombat = 4,           // "Combat"
  kCombatTreasure = 5,   // "Combat Treasure"
  kDamage = 6,           // "Damage"
  kEncounter = 7,        // "Encounter"
  kEnterPassword = 8,    // "Enter Password"
  kGainExperience = 9,   // "Gain Experience"
  kGiveTreasure = 10,    // "Give Treasure"
  kGuidedTour = 11,      // "Guided Tour"
  // The suffix belongs to the written name, so the text has to come from the table and cannot be
  // built from the enumerator.
  kInn = 12,             // "Inn (Obsolete)"
  kNpcSays = 13,         // "NPC Says"
  kPassTime = 14,        // "Pass Time"
  kPickOneCombat = 15,   // "Pick One Combat"
  kQuestStage = 16,      // "Quest Stage"
  kQuestionButton = 17,  // "Question Button"
  kQuestionList = 18,    // "Question List"
  kQuestionYesNo = 19,   // "Question Yes/No"
  kRemoveNpc = 20,       // "Remove NPC"
  kShop = 21,            // "Shop"
  kSmallTown = 22,       // "Small Town"
  kSounds = 23,          // "Sounds"
  kSpecialItem = 24,     // "Special Item"
  kStairs = 25,          // "Stairs"
  kTavern = 26,          // "Tavern"
  kTavernTales = 27,     // "Tavern Tales (Obsolete)"
  kTeleporter = 28,      // "Teleporter"
  kTemple = 29,          // "Temple"
  kTextStatement = 30,   // "Text Statement"
  kTrainingHall = 31,    // "Training Hall"
  kTransferModule = 32,  // "Transfer Module"
  kUtilities = 33,       // "Utilities"
  kVault = 34,           // "Vault"
  kWhoPays = 35,         // "Who Pays"
  kWhoTries = 36,        // "Who Tries"
  kTakePartyItems = 37,  // "Take Party Items"
  kHealParty = 38,       // "Heal Party"
  kLogicBlock = 39,      // "Logic Block"
  kZelk = 40,            // "ZELK"
  kRandomEvent = 41,     // "Random Event"
  kPlayMovie = 42,       // "Play Movie"
  // The static_assert below measures the table against this last enumerator. A type added after it
  // needs a name at the end of the table and the assertion moved to the new last entry.
  kAddToJournal = 43,    // "Add To Journal"
};

}  // namespace morv::events

namespace morv::names {

// Looked up by position: writeGeneral passes header.type, so code 16 yields "Quest Stage". A name
// inserted in the middle would shift every later event type to the wrong text.
inline constexpr std::array<std::string_view, 44> kEventType = {
    "No Event",
    "Add NPC",
    "Camp",
    "Chain",
    "Combat",
    "Combat Treasure",
    "Damage",
    "Encounter",
    "Enter Password",
    "Gain Experience",
    "Give Treasure",
    "Guided Tour",
    "Inn (Obsolete)",
    "NPC Says",
    "Pass Time",
    "Pick One Combat",
    "Quest Stage",
    "Question Button",
    "Question List",
    "Question Yes/No",
    "Remove NPC",
    "Shop",
    "Small Town",
    "Sounds",
    "Special Item",
    "Stairs",
    "Tavern",
    "Tavern Tales (Obsolete)",
    "Teleporter",
    "Temple",
    "Text Statement",
    "Training Hall",
    "Transfer Module",
    "Utilities",
    "Vault",
    "Who Pays",
    "Who Tries",
    "Take Party Items",
    "Heal Party",
    "Logic Block",
    "ZELK",
    "Random Event",
    "Play Movie",
    "Add To Journal",
};

// The last code is 43, so 44 names are required. Only the count is checked: two swapped names
// still compile, so the order has to be compared with the enumeration by hand.
static_assert(kEventType.size() == static_cast<size_t>(events::EventType::kAddToJournal) + 1);

// Positions match ChainTriggerCode. The source words differ from these, so "if does not happen" is
// first mapped to 2 and then written as the last entry. writeControl omits position 0.
inline constexpr std::array<std::string_view, 3> kChainTrigger = {"Always", "If Event Happens",
                                                                  "If Event does not happen"};

// Positions match EventTriggerCode, which names just the ones that need special handling. Some
// entries can be written but are not produced by the source reader, such as 19, 22 and 29, for
// which writeControl still has its own conditions. Moving an entry means changing that enumeration
// and the reader's trigger table together.
inline constexpr std::array<std::string_view, 32> kEventTrigger = {"Always",
                                                                   "Party has item",
                                                                   "Party not have item",
                                                                   "Daytime",
                                                                   "Nighttime",
                                                                   "Random Chance",
                                                                   "Party is Searching",
                                                                   "Party is not Searching",
                                                                   "Facing dir, only when arrive",
                                                                   "Quest is complete",
                                                                   "Quest failed",
                                                                   "Quest in Progress",
                                                                   "Party detecting traps",
                                                                   "Party not detecting traps",
                                                                   "Party can see invisible",
                                                                   "Party cannot see invisible",
                                                                   "Specific Class in Party",
                                                                   "Specific Class not in Party",
                                                                   "Specific Race in Party",
                                                                   "Specific Race not in Party",
                                                                   "Quest present in Party",
                                                                   "Quest not present in Party",
                                                                   "Gender in Party",
                                                                   "Gender is not in Party",
                                                                   "Facing dir, even after arrive",
                                                                   "NPC in Party",
                                                                   "NPC is not in Party",
                                                                   "Execute ZELK function",
                                                                   "Party has spell memorized",
                                                                   "Party at x,y",
                                                                   "Specific Baseclass in Party",
                                                                   "Specific Baseclass Not in Party"};

// Position 0 covers all four sides, so the source text that lists all four maps there and not to a
// combination. The double spaces in entries 10, 13 and 14 are part of the names. Entry 15 has no
// counterpart among the source facings.
inline constexpr std::array<std::string_view, 16> kFacingSide = {"Any/All Side(s)",
                                                                 "North",
                                                                 "South",
                                                                 "East",
                                                                 "West",
                                                                 "North, South",
                                                                 "North, East",
                                                                 "North, West",
                                                                 "South, East",
                                                                 "South, West",
                                                                 "East,  West",
                                                                 "North, South, East",
                                                                 "North, South, West",
                                                                 "North, West,  East",
                                                                 "West,  South, East",
                                                                 "In Front Of"};

// Position 0 is the default of EventControl::gender, so a gender trigger with nothing else set is
// written as "Male".
inline constexpr std::array<std::string_view, 2> kGender = {"Male", "Female"};
// Runs clockwise from 0, unlike kFacingSide: 1 is "East" here but "North" there, so an index must
// not be carried from one table to the other.
inline constexpr std::array<std::string_view, 5> kCompass = {"North", "East", "South", "West", "Unchanged"};
// Ordered from nearest to farthest, so a larger index means a greater distance.
inline constexpr std::array<std::string_view, 3> kDistance = {"Up Close", "Nearby", "Far Away"};
// Position 0 means that no side is surprised, which makes a zeroed index the neutral choice.
inline constexpr std::array<std::string_view, 3> kSurprise = {"Neither", "Party", "Monster"};
// Difficulty rises with the index, from 0 for none to 3 for impossible.
inline constexpr std::array<std::string_view, 4> kTurnDifficulty = {"None", "Hard", "Difficult",
                                                                    "Impossible"};

// Entries 2 to 4 all lead to combat and differ in who is surprised, while entry 6 leads to combat
// only if the party is not fast. Testing for combat therefore takes more than one index.
inline constexpr std::array<std::string_view, 8> kEncounterResult = {"No Result",
                                                                     "Decrease Range",
                                                                     "Combat, No Surprise",
                                                                     "Combat, Slow Party Surprised",
                                                                     "Combat, Slow Monsters Surprised",
                                                                     "Talk",
                                                                     "Escape if Fast Party, Else Combat",
                                                                     "Chain to Event"};

// Position 0 affects nobody; the whole party is 1, not 0 as in kTakeFrom.
inline constexpr std::array<std::string_view, 5> kAffects = {"None", "Entire Party", "Active Char",
                                                             "One Char at Random", "Chance on each Char"};
// "No Save" is 0, so a zeroed index grants no saving throw.
inline constexpr std::array<std::string_view, 4> kSaveResult = {"No Save", "Save Negates", "Save for Half",
                                                                "Use Player THAC0"};
// There is no entry for "none": 0 is already a real category, and the absence of a save is
// expressed by kSaveResult instead.
inline constexpr std::array<std::string_view, 5> kSaveType = {
    "Paralysis/Poison/Death Magic", "Petrification/Polymorph", "Rod/Staff/Wand", "Spell", "Breath Weapon"};
// Entries 0 and 4 both begin with "Impossible" and differ only in whether a question is asked, so
// these texts have to be compared whole.
inline constexpr std::array<std::string_view, 6> kQuestAccept = {
    "Impossible", "On Yes", "On No", "On Yes or No", "Impossible (No Question)", "Automatic (No Question)"};
// "Backup One Step" is 2 here, while kOutcomeAction spells it "Backup one step" at 3; neither
// index nor text can be exchanged between the two tables.
inline constexpr std::array<std::string_view, 3> kPostChainAction = {"Do Nothing", "Return To Question",
                                                                     "Backup One Step"};
inline constexpr std::array<std::string_view, 4> kOutcomeAction = {"No Action", "Chain Event", "Teleport",
                                                                   "Backup one step"};
// Derived from the table at compile time, giving 1 here, so that reordering kOutcomeAction moves
// the constant along with its text.
inline constexpr int32_t kOutcomeChain = indexOf(kOutcomeAction, "Chain Event");
// Gives 2, and likewise follows the table; it depends on the text matching the entry's spelling.
inline constexpr int32_t kOutcomeTeleport = indexOf(kOutcomeAction, "Teleport");
// The turns are relative to the party's heading, unlike the fixed directions of kCompass.
inline constexpr std::array<std::string_view, 5> kTourStep = {"No Action", "Pause", "Forward", "Turn Left",
                                                              "Turn Right"};

// Mirrored around "Normal" at 10: "Div 2" is 8 and "Mult 2" is 12, "Div 100" is 1 and "Mult 100"
// is 19. Position 0 is "Free", so a zeroed index means no charge rather than the ordinary price.
inline constexpr std::array<std::string_view, 20> kCostFactor = {
    "Free",   "Div 100", "Div 50",  "Div 20",  "Div 10",   "Div 5",   "Div 4",
    "Div 3",  "Div 2",   "Div 1.5", "Normal",  "Mult 1.5", "Mult 2",  "Mult 3",
    "Mult 4", "Mult 5",  "Mult 10", "Mult 20", "Mult 50",  "Mult 100"};

inline constexpr std::array<std::string_view, 2> kTaleOrder = {"In Order", "Random"};
// The random choice is 1 here but 3 in kAffects, although the active character is 2 in both.
inline constexpr std::array<std::string_view, 3> kTakeFrom = {"All Characters", "Random Character",
                                                              "Active Character"};
// The entry tells how an accompanying amount is to be understood: 10 is a count under "Specified"
// but a share under "Percent".
inline constexpr std::array<std::string_view, 4> kQuantity = {"Specified", "Random", "Percent", "All"};
// Position 0 leaves the target alone. "Stored In" replaces a value, while the two entries after it
// change the value already there.
inline constexpr std::array<std::string_view, 4> kOperation = {"No Operation", "Stored In", "Added To",
                                                               "Subtracted From"};
// Entries 1 and 2 differ once several items are listed: holding one of three satisfies "At Least 1
// Item" but not "All Items".
inline constexpr std::array<std::string_view, 3> kItemCheck = {"No Check", "All Items", "At Least 1 Item"};

// "ItemType00" stands at both 0 and 2, so the text alone does not give back its index. From 3 on
// the number in the name is one less than the position: 3 is "ItemType02" and 17 is "ItemType16".
inline constexpr std::array<std::string_view, 18> kMoneyType = {
    "ItemType00", "ItemType01", "ItemType00", "ItemType02", "ItemType03", "ItemType04",
    "ItemType05", "ItemType06", "ItemType07", "ItemType08", "ItemType09", "ItemType10",
    "ItemType11", "ItemType12", "ItemType13", "ItemType14", "ItemType15", "ItemType16"};

// With a maximum of 40 and an amount of 50, entry 1 adds 20 to the current value, while entry 2
// makes the value 20.
inline constexpr std::array<std::string_view, 3> kHealAdjust = {"Add to Current", "Add Percent of Max",
                                                                "Set to Percent of Max"};
// Bit sets: bit i stands for entry i.
inline constexpr std::array<std::string_view, 4> kTakeWhat = {"Inventory", "Money", "Gems", "Jewelry"};
// As a bit set, "None" has a bit of its own: it is 1, "Key" is 2, "Quest" is 4, and key and quest
// together are 6.
inline constexpr std::array<std::string_view, 3> kItemKind = {"None", "Key", "Quest"};

}  // namespace morv::names
