/*
 * Checks how combat, combat treasure, encounter and monster events are converted, by comparing the
 * whole written text and the console output with expected ones. Each group has an empty fixture
 * class, one parameterized test that hands its case to expectConverted, and a list of cases: a
 * name, the source events, the text expected and the reports expected on the console. Small
 * builders put the expected text together from pieces whose commas and line breaks must fit each
 * other exactly, since the comparison is of text and not of parsed JSON. All groups convert
 * against the same level setup, kLevel.
 */
#include "events/converters/combat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter_fixture.h"

namespace morv::events::testing {
namespace {

// What the events can refer to: the picture "skull" is written as combat_Skull.png, and "Dagger"
// is the one item of the catalog. The monster cases depend on "Club" not being here; adding it
// would change the expected "Club|9".
const testing::LevelSetup kLevel{.art = {{"skull", "combat_Skull.png"}}, .items = {"Dagger"}};

// A monster of a combat slot as an element of "monsters".
std::string slotMonster(std::string_view name, int number = 0, bool friendly = false) {
  // The text has no line break or comma at its end, because monsters() puts the separators between
  // elements. The name is taken as it will be written, so callers pass it in capitals already.
  std::string out = "         {\n";
  // A count of 0 leaves the "number" key out instead of writing "0". The fourth slot of
  // kEveryCombatKey, with the count "0", is therefore expected as slotMonster("HILL GIANT")
  // without a number.
  if (number != 0) out += "            \"number\":\"" + std::to_string(number) + "\",\n";
  out +=
      "            \"type\":\"UNKNOWN\",\n"
      "            \"name\":\"" +
      std::string(name) +
      "\",\n"
      "            \"friendly\":\"" +
      (friendly ? "true" : "false") +
      "\",\n"
      "            \"moraleAdjustment\":\"0\",\n"
      "            \"fixedNumberOfMonsters\":\"true\",\n"
      "            \"money\":{\n"
      "               \"gems\":[],\n"
      "               \"jewels\":[]\n"
      "            },\n"
      "            \"possessions\":[]\n"
      "         }";
  return out;
}

// Builds the "monsters" member, the last one of a combat's "particular". It ends without a comma
// or line break, so the caller adds the closing braces.
std::string monsters(const std::vector<std::string>& elements) {
  std::string out = "      \"monsters\":[";
  // The line break comes before each element, so an empty list closes on the same line as "[]",
  // while a filled one has its bracket on a line of its own.
  for (size_t i = 0; i < elements.size(); ++i) out += (i == 0 ? "\n" : ",\n") + elements[i];
  out += elements.empty() ? "]" : "\n      ]";
  return out;
}

// What a combat without any monster keys gives: each of the six absent slots still becomes a
// monster with an empty name. An empty list comes only from slots that all say "none".
const std::string kSixEmptySlots = monsters(
    {slotMonster(""), slotMonster(""), slotMonster(""), slotMonster(""), slotMonster(""), slotMonster("")});

// The "sounds" member of every combat expected here, also of the one with death, move and turning
// sounds, which are members of their own. It ends with a comma, so monsters() has to follow it
// directly.
constexpr const char* kNoSounds =
    "      \"sounds\":{\n"
    "         \"backgroundSounds\":{},\n"
    "         \"nightSounds\":{},\n"
    "         \"useNightMusic\":\"false\",\n"
    "         \"startTime\":\"0\",\n"
    "         \"endTime\":\"0\"\n"
    "      },\n";

// The settings of a combat whose compared texts all fall back.
constexpr const char* kDefaultSettings =
    "   \"particular\":{\n"
    "      \"distance\":\"Up Close\",\n"
    "      \"direction\":\"In Front Of\",\n"
    "      \"surprise\":\"Neither\",\n"
    "      \"autoApproach\":\"false\",\n"
    "      \"outdoors\":\"false\",\n"
    "      \"monsterTreasure\":\"true\",\n"
    "      \"partyNeverDies\":\"false\",\n"
    "      \"noMagic\":\"false\",\n"
    "      \"monsterMorale\":\"0\",\n"
    "      \"turnModifier\":\"None\",\n"
    "      \"randomMonster\":\"false\",\n"
    "      \"partyGainsExp\":\"true\",\n";

// Six slots that end as three monsters. Slot 1 is "orc" with 3, friendly; slots 2, 3 and 6 are
// "none" in different letter cases and vanish together with their counts and flags; slot 4 has the
// count 0; slot 5 is absent and gives the monster without a name. The rest sets each compared text
// to a value other than its fallback, so that a key that is not read shows up as a difference.
constexpr const char* kEveryCombatKey =
    R"("deathSound":"scream","moveSound":"step","turnUdeadSound":"chant","text":"Ambush!",)"
    R"("start_distance":"far away","surprise":"monster","auto_approach":"yes","location":"outdoors",)"
    R"("no_treasure_from_monsters":"true","party_never_dies":"1","magic_disabled":"true",)"
    R"("monster_morale_modifier_pcnt":"-20","turn_modifier":"impossible",)"
    R"("monster_1_type":"orc","monster_1_friendly":"1","monster_1_count":"3",)"
    R"("monster_2_type":"none","monster_2_count":"4",)"
    R"("monster_3_type":"None","monster_3_friendly":"1",)"
    R"("monster_4_type":"Hill Giant","monster_4_friendly":"0","monster_4_count":"0",)"
    R"("monster_6_type":"NoNe","monster_6_count":"2","picture":"skull")";

// Two members do not carry the source value straight over: "no_treasure_from_monsters" is turned
// round, so "true" becomes "monsterTreasure":"false", and "location" becomes the flag "outdoors".
// The order of the members is part of the expectation.
const std::string kEveryCombatKeyWritten =
    generalWith("Combat", picture1("combat_Skull.png") +
                              ",\n"
                              "      \"text\":\"Ambush!\"") +
    ",\n"
    "   \"particular\":{\n"
    "      \"deathSound\":\"scream\",\n"
    "      \"moveSound\":\"step\",\n"
    "      \"turnUdeadSound\":\"chant\",\n"
    "      \"distance\":\"Far Away\",\n"
    "      \"direction\":\"In Front Of\",\n"
    "      \"surprise\":\"Monster\",\n"
    "      \"autoApproach\":\"true\",\n"
    "      \"outdoors\":\"true\",\n"
    "      \"monsterTreasure\":\"false\",\n"
    "      \"partyNeverDies\":\"true\",\n"
    "      \"noMagic\":\"true\",\n"
    "      \"monsterMorale\":\"-20\",\n"
    "      \"turnModifier\":\"Impossible\",\n"
    "      \"randomMonster\":\"false\",\n"
    "      \"partyGainsExp\":\"true\",\n" +
    std::string(kNoSounds) +
    monsters({slotMonster("ORC", 3, true), slotMonster("HILL GIANT"), slotMonster("")}) + "\n   }\n}";

// Empty on purpose: it only gives the group a suite name of its own, which the test and the list
// of cases below must both use.
class CombatEvents : public testing::ConverterCases {};

TEST_P(CombatEvents, AreWrittenAsTheTargetEvent) {
  expectConverted(GetParam(), kLevel);
}

// The compared texts are matched in lower case and written in the target's spelling: "far away"
// gives "Far Away", but "Far Away" is not recognized and falls back to "Up Close". In the same way
// "Outdoors" leaves "outdoors" false and "Difficult" gives "None". An empty
// "no_treasure_from_monsters" counts like an absent one, so the treasure stays "true". The case
// names become part of the test names, so each must be unique in its list and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CombatEvents,
    ::testing::Values(
        // Nothing of a combat is reported; the event's own text and picture are replaced by none.
        Case{"CombatWithoutKeys", event("Combat", "", R"("text":"event text","picture":"skull")"),
             general("Combat") + ",\n" + kDefaultSettings + kNoSounds + kSixEmptySlots + "\n   }\n}", ""},
        // Slots of "none" in any letter case are left out, an absent slot is a monster without a
        // name, names are written in capitals.
        Case{"CombatWithEveryKey", event("Combat", kEveryCombatKey), kEveryCombatKeyWritten, ""},
        Case{"PickOneCombatIsCombat", event("Pick One Combat", kEveryCombatKey), kEveryCombatKeyWritten, ""},
        // The design tool's words in their own letter case.
        Case{
            "ComparedTextsAsWritten",
            event(
                "Combat",
                R"("start_distance":"nearby","surprise":"party","location":"indoors","turn_modifier":"hard",)"
                R"("no_treasure_from_monsters":"no","auto_approach":"false","party_never_dies":"0")"),
            general("Combat") +
                ",\n"
                "   \"particular\":{\n"
                "      \"distance\":\"Nearby\",\n"
                "      \"direction\":\"In Front Of\",\n"
                "      \"surprise\":\"Party\",\n"
                "      \"autoApproach\":\"false\",\n"
                "      \"outdoors\":\"false\",\n"
                "      \"monsterTreasure\":\"false\",\n"
                "      \"partyNeverDies\":\"false\",\n"
                "      \"noMagic\":\"false\",\n"
                "      \"monsterMorale\":\"0\",\n"
                "      \"turnModifier\":\"Hard\",\n"
                "      \"randomMonster\":\"false\",\n"
                "      \"partyGainsExp\":\"true\",\n" +
                kNoSounds + kSixEmptySlots + "\n   }\n}",
            ""},
        Case{"ComparedTextsInOtherCases",
             event("Combat", R"("start_distance":"Far Away","surprise":"Monster","location":"Outdoors",)"
                             R"("turn_modifier":"Difficult","no_treasure_from_monsters":"")"),
             general("Combat") + ",\n" + kDefaultSettings + kNoSounds + kSixEmptySlots + "\n   }\n}", ""},
        Case{"CombatWhoseSlotsAreAllNone",
             event("Combat", R"("turn_modifier":"difficult","monster_1_type":"none","monster_2_type":"NONE",)"
                             R"("monster_3_type":"None","monster_4_type":"nONE","monster_5_type":"none",)"
                             R"("monster_6_type":"none")"),
             general("Combat") +
                 ",\n"
                 "   \"particular\":{\n"
                 "      \"distance\":\"Up Close\",\n"
                 "      \"direction\":\"In Front Of\",\n"
                 "      \"surprise\":\"Neither\",\n"
                 "      \"autoApproach\":\"false\",\n"
                 "      \"outdoors\":\"false\",\n"
                 "      \"monsterTreasure\":\"true\",\n"
                 "      \"partyNeverDies\":\"false\",\n"
                 "      \"noMagic\":\"false\",\n"
                 "      \"monsterMorale\":\"0\",\n"
                 "      \"turnModifier\":\"Difficult\",\n"
                 "      \"randomMonster\":\"false\",\n"
                 "      \"partyGainsExp\":\"true\",\n" +
                 kNoSounds + monsters({}) + "\n   }\n}",
             ""}),
    caseName);

// The same keys under both source types give the same event, byte for byte, also with its header.
TEST(CombatEvents, PickOneCombatIsWrittenAsCombat) {
  // A header with a text, a picture and a flag, on top of keys in the details that also set text
  // and picture, so the two types are compared where both sources have something to say. This
  // plain test is in the suite CombatEvents, while the cases above run under Cases/CombatEvents.
  constexpr const char* kHeader = R"("text":"event text","picture":"skull","do_only_once":"true")";
  testing::Converted combat = convertIn(kLevel, event("Combat", kEveryCombatKey, kHeader));
  testing::Converted pickOne = convertIn(kLevel, event("Pick One Combat", kEveryCombatKey, kHeader));
  EXPECT_EQ(pickOne.events, combat.events);
  EXPECT_EQ(pickOne.console, combat.console);
  // Two outputs that are both empty, or both some other event, would also be equal; this makes
  // sure that a combat was really written.
  EXPECT_NE(combat.events.find("\"eventType\":\"Combat\""), std::string::npos);
}

// Builds the whole expected treasure event. The money comes in as a complete "money" member
// without a comma after it, as in kNoMoney, because the comma is added here. The items are
// finished elements, already numbered by the caller.
std::string treasureWritten(std::string_view money, const std::vector<std::string>& items) {
  std::string out = general("Combat Treasure") +
                    ",\n"
                    "   \"particular\":{\n" +
                    std::string(money) + ",\n      \"items\":[";
  // The same layout as in monsters(): line breaks before the elements, and "[]" on one line when
  // there are none.
  for (size_t i = 0; i < items.size(); ++i) out += (i == 0 ? "\n" : ",\n") + items[i];
  out += items.empty() ? "]" : "\n      ]";
  return out + "\n   }\n}";
}

// With no money key in the source the "coins" member is left out altogether, not written as ten
// zeros.
constexpr const char* kNoMoney =
    "      \"money\":{\n"
    "         \"gems\":[],\n"
    "         \"jewels\":[]\n"
    "      }";

// The reports for the absent item slots from the given one up to the eighth, in slot order. An
// absent slot is reported once, for its item key; its quantity is not reported as well. With 5
// this gives item_5 to item_8, so a gap before the last filled slot has to be added by the case
// itself.
std::string missingItemSlots(int from) {
  std::string out;
  for (int n = from; n <= 8; ++n) out += missing("item_" + std::to_string(n), 3);
  return out;
}

// A suite apart from CombatEvents because a treasure does report its absent keys, which a combat
// does not.
class CombatTreasureEvents : public testing::ConverterCases {};

TEST_P(CombatTreasureEvents, AreWrittenAsTheTargetEvent) {
  expectConverted(GetParam(), kLevel);
}

// For money it matters that a key is there, not how much it says: "gems":"5" is one gem of value
// 5, and "gems":"0" is still a gem, of value 0. Platinum is the first of the ten coins. In the
// first case slot 3 is absent, so "Dagger" from slot 4 is written as item 3. The reports are
// expected in reading order: gems, platinum, jewelry, then the item slots.
INSTANTIATE_TEST_SUITE_P(
    Cases, CombatTreasureEvents,
    ::testing::Values(
        // An item named "none" is an item all the same; items are numbered in the list.
        Case{"CombatTreasureWithMoneyAndItems",
             event("Combat Treasure",
                   R"("gems":"5","platinum":"100","jewelry":"2","item_1":"Long Sword","item_1_quantity":"2",)"
                   R"("item_2":"none","item_2_quantity":"1","item_4":"Dagger","item_4_quantity":"3")"),
             treasureWritten("      \"money\":{\n"
                             "         \"coins\":[100,0,0,0,0,0,0,0,0,0],\n"
                             "         \"gems\":[\n"
                             "            {\"id\":\"0\",\"value\":\"5\"}\n"
                             "         ],\n"
                             "         \"jewels\":[\n"
                             "            {\"id\":\"0\",\"value\":\"2\"}\n"
                             "         ]\n"
                             "      }",
                             {item(1, "Long Sword", 2), item(2, "none", 1), item(3, "Dagger", 3)}),
             missing("item_3", 3) + missingItemSlots(5)},
        Case{"CombatTreasureWithTheFirstSlotOnly",
             event("Combat Treasure", R"("item_1":"Dagger","item_1_quantity":"4")"),
             treasureWritten(kNoMoney, {item(1, "Dagger", 4)}),
             missing("gems", 3) + missing("platinum", 3) + missing("jewelry", 3) + missingItemSlots(2)},
        // An empty item text still adds an item; its absent quantity is reported and is 0.
        Case{"CombatTreasureItemWithoutQuantity", event("Combat Treasure", R"("gems":"0","item_1":"")"),
             treasureWritten("      \"money\":{\n"
                             "         \"gems\":[\n"
                             "            {\"id\":\"0\",\"value\":\"0\"}\n"
                             "         ],\n"
                             "         \"jewels\":[]\n"
                             "      }",
                             {item(1, "", 0)}),
             missing("platinum", 3) + missing("jewelry", 3) + missing("item_1_quantity", 3) +
                 missingItemSlots(2)},
        Case{"CombatTreasureWithoutKeys", event("Combat Treasure", ""), treasureWritten(kNoMoney, {}),
             missing("gems", 3) + missing("platinum", 3) + missing("jewelry", 3) + missingItemSlots(1)}),
    caseName);

// The members of one encounter button.
std::string button(int n, std::string_view action, std::string_view present, std::string_view close,
                   std::string_view onlyClose, std::string_view label) {
  // Opens a quotation mark that it does not close: each of the five uses adds the end of a key,
  // such as _action, and the closing mark.
  const std::string slot = "\"button_" + std::to_string(n);
  // The text starts with a comma, so it can only follow at least one other key of the event, and
  // buttons can be joined with a plain +.
  return "," + slot + "_action\":\"" + std::string(action) + "\"," + slot + "_present\":\"" +
         std::string(present) + "\"," + slot + "_allow_close\":\"" + std::string(close) + "\"," + slot +
         "_allow_only_close\":\"" + std::string(onlyClose) + "\"," + slot + "_label\":\"" +
         std::string(label) + "\"";
}

// An encounter without button keys reports all five keys of all five buttons, 25 reports in all.
// They come button by button, in the order action, present, allow_close, allow_only_close, label;
// a converter that reads these keys in another order fails the comparison.
std::string missingButtons() {
  std::string out;
  for (int n = 1; n <= 5; ++n) {
    const std::string slot = "button_" + std::to_string(n);
    out += missing(slot + "_action", 3) + missing(slot + "_present", 3) + missing(slot + "_allow_close", 3) +
           missing(slot + "_allow_only_close", 3) + missing(slot + "_label", 3);
  }
  return out;
}

// Encounters report absent keys as treasures do, but here the reports are for the event's own six
// keys and for each button.
class EncounterEvents : public testing::ConverterCases {};

TEST_P(EncounterEvents, AreWrittenAsTheTargetEvent) {
  expectConverted(GetParam(), kLevel);
}

// In the button flags "true", "yes", "1" and even "no" count as true, while "false", "0" and an
// empty text count as false; so button 4, with "no" for the last flag, is written with
// "onlyUpClose":"true". An event number of -1 is written as an unsigned 32-bit number, 4294967295.
// The distance has to be in the target's own spelling, "Nearby", and "far away", which a combat
// accepts, falls back to "Up Close" here. Button actions are the reverse: "talk chain" is known
// and "Talk Chain" gives "No Result".
INSTANTIATE_TEST_SUITE_P(
    Cases, EncounterEvents,
    ::testing::Values(
        // Only present buttons are written; "zeroRangeResult" is the number of the result.
        Case{"EncounterWithEveryKey",
             event("Encounter",
                   R"("picture_distance":"Nearby","monster_speed":"12","action_if_range_zero":"Talk",)"
                   R"("combat_event":"10","talk_event":"11","escape_event":"-1")" +
                       button(1, "talk chain", "true", "true", "false", "Talk") +
                       button(2, "decrease range", "false", "true", "true", "Hidden") +
                       button(3, "combat - monsters surprised if fast party", "yes", "0", "1", "Fight") +
                       button(4, "escape if fast party else combat", "1", "", "no", "Run") +
                       button(5, "combat - no surprise", "0", "true", "true", "Never")),
             general("Encounter") +
                 R"(,
   "particular":{
      "distance":"Nearby",
      "monsterSpeed":"12",
      "zeroRangeResult":"5",
      "combatChain":"10",
      "talkChain":"11",
      "escapeChain":"4294967295",
      "encounterButtons":[
         {
            "label":"Talk",
            "present":"true",
            "allowedUpClose":"true",
            "optionResult":"Talk",
            "chain":"0",
            "onlyUpClose":"false"
         },
         {
            "label":"Fight",
            "present":"true",
            "allowedUpClose":"false",
            "optionResult":"Combat, Slow Monsters Surprised",
            "chain":"0",
            "onlyUpClose":"true"
         },
         {
            "label":"Run",
            "present":"true",
            "allowedUpClose":"false",
            "optionResult":"Escape if Fast Party, Else Combat",
            "chain":"0",
            "onlyUpClose":"true"
         }
      ]
   }
})",
             ""},
        // Enumerations count letter case; actions in other cases and unknown actions are no result.
        Case{"EncounterTextsInOtherCases",
             event("Encounter",
                   R"("picture_distance":"far away","monster_speed":"3","action_if_range_zero":"talk",)"
                   R"("combat_event":"1","talk_event":"2","escape_event":"3")" +
                       button(1, "Talk Chain", "true", "false", "false", "A") +
                       button(2, "combat - party surprised if slow party", "true", "false", "false", "B") +
                       button(3, "no effect", "true", "false", "false", "C") +
                       button(4, "chain to event", "true", "false", "false", "D") +
                       button(5, "decrease range", "true", "false", "false", "E")),
             general("Encounter") +
                 R"(,
   "particular":{
      "distance":"Up Close",
      "monsterSpeed":"3",
      "zeroRangeResult":"0",
      "combatChain":"1",
      "talkChain":"2",
      "escapeChain":"3",
      "encounterButtons":[
         {
            "label":"A",
            "present":"true",
            "allowedUpClose":"false",
            "optionResult":"No Result",
            "chain":"0",
            "onlyUpClose":"false"
         },
         {
            "label":"B",
            "present":"true",
            "allowedUpClose":"false",
            "optionResult":"Combat, Slow Party Surprised",
            "chain":"0",
            "onlyUpClose":"false"
         },
         {
            "label":"C",
            "present":"true",
            "allowedUpClose":"false",
            "optionResult":"No Result",
            "chain":"0",
            "onlyUpClose":"false"
         },
         {
            "label":"D",
            "present":"true",
            "allowedUpClose":"false",
            "optionResult":"No Result",
            "chain":"0",
            "onlyUpClose":"false"
         },
         {
            "label":"E",
            "present":"true",
            "allowedUpClose":"false",
            "optionResult":"Decrease Range",
            "chain":"0",
            "onlyUpClose":"false"
         }
      ]
   }
})",
             ""},
        Case{"EncounterWithoutKeys", event("Encounter", ""), general("Encounter") + R"(,
   "particular":{
      "distance":"Up Close",
      "monsterSpeed":"0",
      "zeroRangeResult":"0",
      "combatChain":"0",
      "talkChain":"0",
      "escapeChain":"0",
      "encounterButtons":[]
   }
})",
             missing("picture_distance", 3) + missing("monster_speed", 3) +
                 missing("action_if_range_zero", 3) + missing("combat_event", 3) + missing("talk_event", 3) +
                 missing("escape_event", 3) + missingButtons()}),
    caseName);

// Monster events have a layout of their own, a single "monster" member, so the cases spell out the
// whole text instead of starting from general().
class MonsterEvents : public testing::ConverterCases {};

TEST_P(MonsterEvents, AreWrittenAsTheMonsterMember) {
  expectConverted(GetParam(), kLevel);
}

// The name stays in its own letter case, "Orc", where a combat slot would be written in capitals.
// Number and dice are left out when the source lacks them. The flags are stricter than an
// encounter button's: "1" and "true" are true, but "yes" gives "friendly":"false".
// "fixedNumberOfMonsters" is turned round after that, so "1" gives "false" and an absent key gives
// "true". Possessions are numbered from 1 in list order; "Dagger" is in the catalog of kLevel and
// loses its id 7, while "Club" keeps its 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonsterEvents,
    ::testing::Values(
        // Read from the event's own "details", in the target's keys; no "general". An item the
        // catalog does not hold is named with its id.
        Case{"MonsterWithEveryKey",
             event("Monster",
                   R"("number":"4","type":"MONSTER","name":"Orc","friendly":"true","moraleAdjustment":"-5",)"
                   R"("diceSides":"6","diceNumber":"2","diceBonus":"1","fixedNumberOfMonsters":"false",)"
                   R"("money":{"coins":[1,0,0,0,0,0,0,0,0,7],"gems":[{"id":1,"value":50}]},)"
                   R"("possessions":[{"name":"Dagger","id":"7"},{"name":"Club","id":"9"}])",
                   R"("text":"event text","picture":"skull")"),
             R"({
   "monster":{
      "number":"4",
      "type":"MONSTER",
      "name":"Orc",
      "friendly":"true",
      "moraleAdjustment":"-5",
      "diceSides":"6",
      "diceNumber":"2",
      "diceBonus":"1",
      "fixedNumberOfMonsters":"true",
      "money":{
         "coins":[1,0,0,0,0,0,0,0,0,7],
         "gems":[
            {"id":"1","value":"50"}
         ],
         "jewels":[]
      },
      "possessions":[
         {
            "key":"1",
            "itemID":"Dagger",
            "ready":"0",
            "quantity":"1",
            "identified":"0",
            "charges":"1",
            "cursed":"0",
            "paid":"0"
         },
         {
            "key":"2",
            "itemID":"Club|9",
            "ready":"0",
            "quantity":"1",
            "identified":"0",
            "charges":"1",
            "cursed":"0",
            "paid":"0"
         }
      ]
   }
})",
             ""},
        // Nothing is reported; the type is compared in its letter case; a monster whose number is
        // "fixed" in the source is written as not fixed, and the other way round.
        Case{"MonsterWithoutKeys", event("Monster", ""), R"({
   "monster":{
      "type":"UNKNOWN",
      "name":"",
      "friendly":"false",
      "moraleAdjustment":"0",
      "fixedNumberOfMonsters":"true",
      "money":{
         "gems":[],
         "jewels":[]
      },
      "possessions":[]
   }
})",
             ""},
        Case{"MonsterTypesAndFlags",
             event("Monster", R"("type":"npc","friendly":"yes","fixedNumberOfMonsters":"1")") + ",\n" +
                 event("Monster", R"("type":"IN_PARTY","friendly":"1","fixedNumberOfMonsters":"true")"),
             R"({
   "monster":{
      "type":"UNKNOWN",
      "name":"",
      "friendly":"false",
      "moraleAdjustment":"0",
      "fixedNumberOfMonsters":"false",
      "money":{
         "gems":[],
         "jewels":[]
      },
      "possessions":[]
   }
},
{
   "monster":{
      "type":"IN_PARTY",
      "name":"",
      "friendly":"true",
      "moraleAdjustment":"0",
      "fixedNumberOfMonsters":"false",
      "money":{
         "gems":[],
         "jewels":[]
      },
      "possessions":[]
   }
})",
             ""},
        // The event after a monster is converted as itself, not read as the monster.
        Case{"MonsterBeforeAnotherEvent",
             event("Monster", R"("name":"Rat")") + ",\n" + event("Chain", R"("chain_event":"7")"), R"({
   "monster":{
      "type":"UNKNOWN",
      "name":"Rat",
      "friendly":"false",
      "moraleAdjustment":"0",
      "fixedNumberOfMonsters":"true",
      "money":{
         "gems":[],
         "jewels":[]
      },
      "possessions":[]
   }
},
)" + general("Chain", 4) + R"(,
   "particular":{
      "chain":"7"
   }
})",
             ""}),
    caseName);

}  // namespace
}  // namespace morv::events::testing
