/*
 * Checks how Gain Experience, Give Treasure, Damage and HealParty events are turned into the
 * target event text. Each Case pairs a source event with the text expected from it and the reports
 * expected along the way; event() takes the type, the members of "details" and, where given,
 * members of the event itself. One parameterized test body hands the Case to expectConverted, and
 * the four instantiations below supply the data. The cases pin down which absent keys are
 * reported, which fall back quietly, and how numbers, flags and names are normalized.
 */
#include "events/converters/rewards.h"

#include <gtest/gtest.h>

#include <string>

#include "converter_fixture.h"

namespace morv::events::testing {
namespace {

// Inside this namespace the name testing means morv::events::testing, which is why googletest's
// own helpers are written with a leading "::" further down. A separate fixture class keeps these
// instantiations apart from those of other converters built on ConverterCases.
class RewardEvents : public testing::ConverterCases {};

// Runs once for each Case of the instantiations below, so a new input needs a new Case and no new
// test body.
TEST_P(RewardEvents, AreWrittenAsTheTargetEvent) {
  // Both picture names have an art entry, so a case that names "skull" in "details" and "other" in
  // the event shows by the written file name which of the two won.
  expectConverted(GetParam(), {.art = {{"skull", "combat_Skull.png"}, {"other", "other.png"}}});
}

// The text after general() starts with a comma and closes the outer brace, since general() leaves
// the event object open for "particular". Indentation inside the raw strings is part of the
// expected text. The chance is 100 in all three cases, as no source key sets it here, and "sound"
// is left out when absent. The receiver matches by letter case: "Entire Party" is kept, while
// "entire party" becomes "None" without a report.
INSTANTIATE_TEST_SUITE_P(
    GainExperience, RewardEvents,
    ::testing::Values(
        // "picture" renames the event's own picture.
        Case{"WithEveryKey",
             event("Gain Experience",
                   R"("experience_given":"500","sound":"fanfare","experience_given_to":"Entire Party",)"
                   R"("picture":"skull")",
                   R"("picture":"other","text":"You learn.")"),
             generalWith("Gain Experience", picture1("combat_Skull.png") + textMember("You learn.")) +
                 R"(,
   "particular":{
      "experience":"500",
      "sound":"fanfare",
      "chance":"100",
      "who":"Entire Party"
   }
})",
             ""},
        // Only the first key is reported; "picture" gives no picture to an event that has none.
        Case{"QuietAfterTheFirstKey",
             event("Gain Experience", R"("experience_given":"25","experience_given_to":"entire party",)"
                                      R"("picture":"skull")"),
             general("Gain Experience") + R"(,
   "particular":{
      "experience":"25",
      "chance":"100",
      "who":"None"
   }
})",
             ""},
        Case{"WithoutKeys", event("Gain Experience", ""), general("Gain Experience") + R"(,
   "particular":{
      "experience":"0",
      "chance":"100",
      "who":"None"
   }
})",
             missing("experience_given", 3)}),
    caseName);

// Gems and jewelry each become one entry whose value is the number given: "gems":"3" is a single
// gem of value 3, not three gems. Platinum fills the first of the ten coin places, and "coins" is
// left out when no money key is present. Item numbers count the items added, not the slots: slots
// 1, 4 and 6 become 1, 2 and 3. Skipping is by exact text, so "none" is dropped but "None" is
// kept, and "Rope" without a quantity gets 0. Absent keys are not reported.
INSTANTIATE_TEST_SUITE_P(
    GiveTreasure, RewardEvents,
    ::testing::Values(
        // Empty and "none" slots add nothing; any other text adds an item, numbered in the list.
        Case{"ItemSlots",
             event("Give Treasure",
                   R"("picture":"skull","gems":"3","platinum":"50","jewelry":"2",)"
                   R"("item_1":"Long Sword","item_1_quantity":"2","item_2":"","item_2_quantity":"5",)"
                   R"("item_3":"none","item_3_quantity":"7","item_4":"None","item_4_quantity":"1",)"
                   R"("item_6":"Rope")"),
             generalWith("Give Treasure", picture1("combat_Skull.png")) +
                 ",\n"
                 "   \"particular\":{\n"
                 "      \"money\":{\n"
                 "         \"coins\":[50,0,0,0,0,0,0,0,0,0],\n"
                 "         \"gems\":[\n"
                 "            {\"id\":\"0\",\"value\":\"3\"}\n"
                 "         ],\n"
                 "         \"jewels\":[\n"
                 "            {\"id\":\"0\",\"value\":\"2\"}\n"
                 "         ]\n"
                 "      },\n"
                 "      \"silentGiveToActiveChar\":\"false\",\n"
                 "      \"items\":[\n" +
                 item(1, "Long Sword", 2) + ",\n" + item(2, "None", 1) + ",\n" + item(3, "Rope", 0) +
                 "\n"
                 "      ]\n"
                 "   }\n"
                 "}",
             ""},
        // Without "picture" in "details" the event's own picture is not written.
        Case{"WithoutKeys", event("Give Treasure", "", R"("picture":"skull")"),
             general("Give Treasure") + R"(,
   "particular":{
      "money":{
         "gems":[],
         "jewels":[]
      },
      "silentGiveToActiveChar":"false",
      "items":[]
   }
})",
             ""}),
    caseName);

// The dice text joins count, sides and bonus with a fixed "d" and "+", so 3, 4 and -2 give
// "3d4+-2" with the sign kept. Names that do not match fall back quietly for the save and the
// distance, to "No Save" and "Up Close", but an unmatched target is reported. The expected reports
// are one joined string in reading order: the chance appears after "num_attacks" and again after
// the bonus because it is read for two members, and "picture" comes last.
INSTANTIATE_TEST_SUITE_P(
    Damage, RewardEvents,
    ::testing::Values(
        // The chance per party member is the save bonus too.
        Case{"WithEveryKey",
             event("Damage",
                   R"("num_attacks":"2","percent_chance_per_party_member":"40","num_dice":"2",)"
                   R"("num_dice_sides":"6","dmg_bonus_per_attack":"1","attack_THAC0":"15",)"
                   R"("save_vs":"Save for Half","target":"percent chance per party member",)"
                   R"("picture_distance":"Far Away","picture":"skull")",
                   R"("picture":"other")"),
             generalWith("Damage", picture1("combat_Skull.png")) + R"(,
   "particular":{
      "numberOfAttacks":"2",
      "chancePerAttack":"40",
      "damageDice":"2d6+1",
      "saveBonus":"40",
      "attackTHAC0":"15",
      "eventSave":"Save for Half",
      "spellSave":"Spell",
      "affects":"Chance on each Char",
      "distance":"Far Away"
   }
})",
             ""},
        // Any other target is the active character, after its report; enumerations count letter case.
        Case{"OtherTarget",
             event("Damage", R"("num_attacks":"1","percent_chance_per_party_member":"-5","num_dice":"3",)"
                             R"("num_dice_sides":"4","dmg_bonus_per_attack":"-2","attack_THAC0":"20",)"
                             R"("save_vs":"save for half","target":"Percent Chance Per Party Member",)"
                             R"("picture_distance":"nearby")"),
             general("Damage") + R"(,
   "particular":{
      "numberOfAttacks":"1",
      "chancePerAttack":"-5",
      "damageDice":"3d4+-2",
      "saveBonus":"-5",
      "attackTHAC0":"20",
      "eventSave":"No Save",
      "spellSave":"Spell",
      "affects":"Active Char",
      "distance":"Up Close"
   }
})",
             reported("Cannont determine damage target", 3) + missing("picture", 3)},
        // Every key is reported, the chance twice, and an absent target also as undetermined.
        Case{"WithoutKeys", event("Damage", ""), general("Damage") + R"(,
   "particular":{
      "numberOfAttacks":"0",
      "chancePerAttack":"0",
      "damageDice":"0d0+0",
      "saveBonus":"0",
      "attackTHAC0":"0",
      "eventSave":"No Save",
      "spellSave":"Spell",
      "affects":"Active Char",
      "distance":"Up Close"
   }
})",
             missing("num_attacks", 3) + missing("percent_chance_per_party_member", 3) +
                 missing("num_dice", 3) + missing("num_dice_sides", 3) + missing("dmg_bonus_per_attack", 3) +
                 missing("percent_chance_per_party_member", 3) + missing("attack_THAC0", 3) +
                 missing("save_vs", 3) + missing("target", 3) +
                 reported("Cannont determine damage target", 3) + missing("picture_distance", 3) +
                 missing("picture", 3)}),
    caseName);

// The source type "HealParty" is written as "Heal Party". Flags are true for any text shown here
// except "0", "false" and the empty text, so "no" turns healDrain on; an empty flag counts as
// present and is not reported. Cutting the chance to 8 bits gives 300 - 256 = 44 and turns -1 into
// 255, while the hit points keep their sign. Members of "affects" and "adjustment" fall back one
// by one: in the last case adjustHP is still read although HP is absent and becomes 0.
INSTANTIATE_TEST_SUITE_P(
    HealParty, RewardEvents,
    ::testing::Values(
        // The chance keeps its low 8 bits.
        Case{"WithEveryKey",
             event("HealParty", R"("healHP":"true","healDrain":"no","healCurse":"false",)"
                                R"("affects":{"who":"Entire Party","chance":"300"},)"
                                R"("adjustment":{"HP":"-12","adjustHP":"Set to Percent of Max"})"),
             general("Heal Party") + R"(,
   "particular":{
      "healHP":"true",
      "healDrain":"true",
      "healCurse":"false",
      "affects":{"who":"Entire Party","chance":"44"},
      "adjustment":{"HP":"-12","adjustHP":"Set to Percent of Max"}
   }
})",
             ""},
        Case{"TextsInOtherCases",
             event("HealParty", R"("healHP":"0","healDrain":"","healCurse":"1",)"
                                R"("affects":{"who":"entire party","chance":"-1"},)"
                                R"("adjustment":{"HP":"7","adjustHP":"set to percent of max"})"),
             general("Heal Party") + R"(,
   "particular":{
      "healHP":"false",
      "healDrain":"false",
      "healCurse":"true",
      "affects":{"who":"None","chance":"255"},
      "adjustment":{"HP":"7","adjustHP":"Add to Current"}
   }
})",
             ""},
        // The flags are reported, nothing after them.
        Case{"WithoutKeys", event("HealParty", R"("adjustment":{"adjustHP":"Add Percent of Max"})"),
             general("Heal Party") + R"(,
   "particular":{
      "healHP":"false",
      "healDrain":"false",
      "healCurse":"false",
      "affects":{"who":"None","chance":"0"},
      "adjustment":{"HP":"0","adjustHP":"Add Percent of Max"}
   }
})",
             missing("healHP", 3) + missing("healDrain", 3) + missing("healCurse", 3)}),
    caseName);

}  // namespace
}  // namespace morv::events::testing
