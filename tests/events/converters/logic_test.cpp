#include "events/converters/logic.h"

#include <gtest/gtest.h>

#include <string>

#include "converter_fixture.h"

namespace morv::events::testing {
namespace {

// The fifth level of a design whose catalog holds a sword and one of two shields.
const testing::LevelSetup kLevelFive{
    .art = {{"key", "item_Key.png"}}, .items = {"Sword", "Shield|12", "Shield|13"}, .levelIndex = 4};

// GoogleTest names a parameterized suite after its fixture class, so this empty class gives the
// logic events a suite of their own, to which the instantiations below attach their cases. Inside
// morv::events the plain name testing means morv::events::testing; GoogleTest's own namespace has
// to be written with the leading ::, as in ::testing::Values.
class LogicEvents : public testing::ConverterCases {};

TEST_P(LogicEvents, AreWrittenAsTheTargetEvent) {
  // The level setup shows up in the expected texts. levelIndex 4 counts from 0 and is written as
  // "level":"5" where a transfer has no level of its own; the art entry turns the picture "key"
  // into item_Key.png; the catalog's names give the item IDs "Sword" and "Shield|12". Setup and
  // texts have to change together.
  expectConverted(GetParam(), kLevelFive);
}

// Continues a header text: it starts with the comma that follows "general" and ends with the brace
// that closes the whole event, which the header helpers leave open. None of the special item cases
// has a source key for the two flags, and both are expected to be false in each, so one constant
// serves them all.
const std::string kSpecialItemParticular = R"(,
   "particular":{
      "waitForReturn":"false",
      "forceExit":"false"
   }
})";

// "special item7" passes without a space before the number, while "special ke" is one letter short
// of "special key" and "Special key 1" fails on its capital S. A kind that is not recognized costs
// one report and nothing else: the event is written with the same header and flags as a good one.
// In the first case the event's own picture "other" gives way to "key" from "details". Empty texts
// and pictures add no member to the header, which is why general() is enough there. An absent kind
// is reported twice, first as missing and then as undetermined.
INSTANTIATE_TEST_SUITE_P(
    SpecialItem, LogicEvents,
    ::testing::Values(
        // The text and the picture's file name go to the header; the kind and the action are read
        // and written nowhere.
        Case{"WithEveryKey",
             event("Special Items",
                   R"("special_item_key_quest":"special key 3","text":"A key glints","picture":"key",)"
                   R"("action":"give")",
                   R"("picture":"other")"),
             generalWith("Special Item", picture1("item_Key.png") + textMember("A key glints")) +
                 kSpecialItemParticular,
             ""},
        // Only the beginning of the kind counts, in its letter case.
        Case{"ItemPrefix",
             event("Special Items", R"("special_item_key_quest":"special item7","text":"",)"
                                    R"("picture":"","action":"")"),
             general("Special Item") + kSpecialItemParticular, ""},
        Case{"QuestPrefix",
             event("Special Items", R"("special_item_key_quest":"special quest 12","text":"",)"
                                    R"("picture":"","action":"")"),
             general("Special Item") + kSpecialItemParticular, ""},
        Case{"KeyPrefixInOtherCase",
             event("Special Items", R"("special_item_key_quest":"Special key 1",)"
                                    R"("text":"","picture":"","action":"")"),
             general("Special Item") + kSpecialItemParticular,
             reported("cannot determine special item type", 3)},
        Case{"ShortOfAPrefix",
             event("Special Items", R"("special_item_key_quest":"special ke","text":"",)"
                                    R"("picture":"","action":"")"),
             general("Special Item") + kSpecialItemParticular,
             reported("cannot determine special item type", 3)},
        // The kind is judged after all four keys are read.
        Case{"WithoutKeys", event("Special Items", ""), general("Special Item") + kSpecialItemParticular,
             missing("special_item_key_quest", 3) + missing("text", 3) + missing("picture", 3) +
                 missing("action", 3) + reported("cannot determine special item type", 3)}),
    caseName);

// Vault 300 is written as 300 - 256 = 44. The order of "takeWhat" comes from the kinds and not
// from the source: Gems, Coins, Money gives [Money,Gems], and Jewelry, Inventory gives
// [Inventory,Jewelry]. In the item list "key" counts from 1 in list order. The source id matters
// only where the catalog name carries one: Shield with id 12 becomes "Shield|12", but Sword with
// id 1 stays "Sword". "random character" is no known choice and falls back to "All Characters"
// without a report. A missing vault number is reported only when the items go to a vault, and is
// then written as 0.
INSTANTIATE_TEST_SUITE_P(
    TakePartyItems, LogicEvents,
    ::testing::Values(
        // The vault number keeps its low 8 bits; the kinds taken are written in bit order, and a name
        // that is no kind is dropped.
        Case{"IntoAVault",
             event("TakePartyItems",
                   R"("putItemsInVault":"true","whichVault":"300","mustHitReturn":"1",)"
                   R"("takeWhat":["Gems","Coins","Money"],"takeFrom":"Active Character",)"
                   R"("moneyType":"ItemType02","money":"50","moneyQuantity":"Percent","jewelry":"2",)"
                   R"("jewelryQuantity":"All","gems":"3","gemsQuantity":"Random","items":"4",)"
                   R"("itemsQuantity":"Specified","itemList":[{"name":"Sword","id":"1"},)"
                   R"({"name":"Shield","id":"12"}])"),
             general("Take Party Items") + R"(,
   "particular":{
      "putItemsInVault":"true",
      "whichVault":"44",
      "mustHitReturn":"true",
      "takeWhat":[Money,Gems],
      "takeFrom":"Active Character",
      "moneyType":"ItemType02",
      "money":"50",
      "moneyQuantity":"Percent",
      "jewelry":"2",
      "jewelryQuantity":"All",
      "gems":"3",
      "gemsQuantity":"Random",
      "items":"4",
      "itemsQuantity":"Specified",
      "itemList":[
         {
            "key":"1",
            "itemID":"Sword",
            "ready":"0",
            "quantity":"1",
            "identified":"0",
            "charges":"1",
            "cursed":"0",
            "paid":"0"
         },
         {
            "key":"2",
            "itemID":"Shield|12",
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
        // Without a vault the vault number is neither read nor written; a money type that is no item
        // type is the first one; after "takeWhat" nothing is reported.
        Case{"NotIntoAVault",
             event("TakePartyItems", R"("putItemsInVault":"false","whichVault":"3","moneyType":"Platinum")"),
             general("Take Party Items") + R"(,
   "particular":{
      "putItemsInVault":"false",
      "mustHitReturn":"false",
      "takeWhat":[],
      "takeFrom":"All Characters",
      "moneyType":"ItemType00",
      "money":"0",
      "moneyQuantity":"Specified",
      "jewelry":"0",
      "jewelryQuantity":"Specified",
      "gems":"0",
      "gemsQuantity":"Specified",
      "items":"0",
      "itemsQuantity":"Specified",
      "itemList":[]
   }
})",
             missing("mustHitReturn", 3) + missing("takeWhat", 3)},
        Case{"IntoAVaultWithoutItsNumber",
             event("TakePartyItems",
                   R"("putItemsInVault":"1","mustHitReturn":"0","takeWhat":["Jewelry","Inventory"],)"
                   R"("moneyType":"ItemType16","takeFrom":"random character")"),
             general("Take Party Items") + R"(,
   "particular":{
      "putItemsInVault":"true",
      "whichVault":"0",
      "mustHitReturn":"false",
      "takeWhat":[Inventory,Jewelry],
      "takeFrom":"All Characters",
      "moneyType":"ItemType16",
      "money":"0",
      "moneyQuantity":"Specified",
      "jewelry":"0",
      "jewelryQuantity":"Specified",
      "gems":"0",
      "gemsQuantity":"Specified",
      "items":"0",
      "itemsQuantity":"Specified",
      "itemList":[]
   }
})",
             missing("whichVault", 3)}),
    caseName);

// The number in a special key counts from 1 and the written index from 0, so "special key 2" gives
// "itemIndex":"1" and "special key 1" gives "0". Operations follow the numbers of the item keys;
// "gold key" in between is reported once and does not keep multi_item_5 from being read. If
// multi_item_6 were read, a third operation with index 2 would appear. The expected object repeats
// names such as "operation" and "itemtype", so the output has to be compared as text: a JSON
// reader that keeps one member per name would lose operations. "Special Key 3" counts as unknown
// because of its capitals.
INSTANTIATE_TEST_SUITE_P(
    Utilities, LogicEvents,
    ::testing::Values(
        // Each special key named in the six item keys adds an operation, written as four members of
        // "particular" each; other texts are reported; a seventh key is never looked at.
        Case{
            "SpecialKeyOperations",
            event(
                "Utilities",
                R"("force_game_exit":"true","multi_item_operand":"Added To",)"
                R"("single_item_operand":"At Least 1 Item","multi_item_0":"special key 2",)"
                R"("multi_item_4":"gold key","multi_item_5":"special key 1","multi_item_6":"special key 3")"),
            general("Utilities") + R"(,
   "particular":{
      "endPlay":"true",
      "operation":"Added To",
      "itemCheck":"At Least 1 Item",
      "mathAmount":"0",
      "mathItemType":[],
      "mathItemIndex":"0",
      "resultItemType":[],
      "resultItemIndex":"0",
      "itemtype":"9",
      "itemIndex":"1",
      "operation":"0",
      "id":"0",
      "itemtype":"9",
      "itemIndex":"0",
      "operation":"0",
      "id":"0"
   }
})",
            reported("Unknown Special Item", 3)},
        // The item keys are quiet, also when all are absent.
        Case{"WithoutKeys", event("Utilities", R"("multi_item_2":"Special Key 3")"),
             general("Utilities") + R"(,
   "particular":{
      "endPlay":"false",
      "operation":"No Operation",
      "itemCheck":"No Check",
      "mathAmount":"0",
      "mathItemType":[],
      "mathItemIndex":"0",
      "resultItemType":[],
      "resultItemIndex":"0"
   }
})",
             missing("force_game_exit", 3) + missing("multi_item_operand", 3) +
                 missing("single_item_operand", 3) + reported("Unknown Special Item", 3)}),
    caseName);

// The amount goes to "platinum" whatever "moneyType" says; gems and jewels stay 0. The two execute
// flags have separate keys: "teleport_dest_event_execute" belongs to success and
// "dest_event_execute" to failure. The first two cases give them opposite values, so reading the
// wrong one changes the text. A level from the source is written as it stands, 3 as "3", while an
// absent one becomes 5 from levelIndex 4. "entryPoint" appears only in the case whose source has
// "dest_entry_point". In the last case "fail_action" asks for a teleport, yet the result is "No
// Action" with no teleport member.
INSTANTIATE_TEST_SUITE_P(
    WhoPays, LogicEvents,
    ::testing::Values(
        // Both teleports read the same destination; only the one whose action teleports is written.
        Case{"TeleportOnSuccess",
             event("Who Pays",
                   R"("success_amount":"100","success_event":"12","success_action":"Teleport",)"
                   R"("teleport_dest_event_execute":"true","dest_event_execute":"false","dest_level":"3",)"
                   R"("dest_x":"4","dest_y":"5","dest_facing":"West","fail_event":"13",)"
                   R"("failAction":"Backup one step","moneyType":"ItemType05")"),
             general("Who Pays") + R"(,
   "particular":{
      "possible":"true",
      "gems":"0",
      "jewels":"0",
      "platinum":"100",
      "successChain":"12",
      "successAction":"Teleport",
      "successTeleport":{
         "executeEventAtDestination":"true",
         "level":"3",
         "xy":[4,5],
         "facing":"West"
      },
      "failChain":"13",
      "failAction":"Backup one step",
      "moneyType":"ItemType05"
   }
})",
             ""},
        // Without "dest_level" a teleport stays in the level being converted; without "dest_facing" it
        // faces north.
        Case{"TeleportOnFailure",
             event("Who Pays",
                   R"("success_amount":"5","success_event":"2","success_action":"Chain Event",)"
                   R"("teleport_dest_event_execute":"0","failAction":"Teleport","dest_event_execute":"1",)"
                   R"("dest_entry_point":"2")"),
             general("Who Pays") + R"(,
   "particular":{
      "possible":"true",
      "gems":"0",
      "jewels":"0",
      "platinum":"5",
      "successChain":"2",
      "successAction":"Chain Event",
      "failChain":"0",
      "failAction":"Teleport",
      "failTeleport":{
         "executeEventAtDestination":"true",
         "entryPoint":"2",
         "level":"5",
         "xy":[0,0],
         "facing":"North"
      },
      "moneyType":"ItemType00"
   }
})",
             ""},
        // The fail action is read from "failAction" only; after the first execute member nothing is
        // reported.
        Case{"FailActionUnderAnotherKey", event("Who Pays", R"("fail_action":"Teleport")"),
             general("Who Pays") + R"(,
   "particular":{
      "possible":"true",
      "gems":"0",
      "jewels":"0",
      "platinum":"0",
      "successChain":"0",
      "successAction":"No Action",
      "failChain":"0",
      "failAction":"No Action",
      "moneyType":"ItemType00"
   }
})",
             missing("success_amount", 3) + missing("success_event", 3) + missing("success_action", 3) +
                 missing("teleport_dest_event_execute", 3)}),
    caseName);

// The transfers of a Who Tries event are never read: both stay in the level being converted.
const std::string kWhoTriesTransfers = R"(
      "successTransfer":{
         "executeEventAtDestination":"false",
         "level":"5",
         "xy":[0,0],
         "facing":"Unchanged"
      },
      "failTransfer":{
         "executeEventAtDestination":"false",
         "level":"5",
         "xy":[0,0],
         "facing":"Unchanged"
      }
   }
})";

// The check text selects at most one of the flags from "alwaysSucceeds" to "checkRL". The check
// value keeps its low 8 bits in "strBonus": -2 becomes 256 - 2 = 254 and 300 becomes 300 - 256 =
// 44. No source key here feeds "compareToDie" or "dieSides", so they are the same in each case.
// Even the action "Teleport" leaves the transfers at their defaults, which lets all four cases
// share kWhoTriesTransfers. A chain of 0 is written here, unlike in a yes/no question. An absent
// check gives two reports, an unknown one only the second, and the other keys are still converted.
INSTANTIATE_TEST_SUITE_P(
    WhoTries, LogicEvents,
    ::testing::Values(
        Case{
            "AlwaysSucceeds",
            event(
                "Who Tries",
                R"("check_operation":"always succeed","check_value":"-2","num_attempts_allowed":"3",)"
                R"("success_action":"Chain Event","success_event":"7","fail_action":"Backup one step",)"
                R"("fail_event":"8","text":"Try the door","success_text":"It opens","fail_text":"It holds")"),
            "{\n"
            "   \"general\":{\"json Line Number\":\"2\",\n"
            "      \"eventType\":\"Who Tries\",\n"
            "      \"eventID\":\"0\",\n"
            "      \"xy\":[-1,-1],\n"
            "      \"control\":{\n"
            "         \"facing\":\"Any/All Side(s)\"\n"
            "      },\n"
            "      \"text\":\"Try the door\",\n"
            "      \"text2\":\"It opens\",\n"
            "      \"text3\":\"It holds\"\n"
            "   },\n"
            "   \"particular\":{\n"
            "      \"alwaysSucceeds\":\"true\",\n"
            "      \"alwaysFails\":\"false\",\n"
            "      \"checkStr\":\"false\",\n"
            "      \"checkInt\":\"false\",\n"
            "      \"checkWis\":\"false\",\n"
            "      \"checkDex\":\"false\",\n"
            "      \"cedckCon\":\"false\",\n"
            "      \"checkCha\":\"false\",\n"
            "      \"checkPP\":\"false\",\n"
            "      \"checkOL\":\"false\",\n"
            "      \"checkFT\":\"false\",\n"
            "      \"checkMS\":\"false\",\n"
            "      \"checkHS\":\"false\",\n"
            "      \"checkHN\":\"false\",\n"
            "      \"checkCW\":\"false\",\n"
            "      \"checkRL\":\"false\",\n"
            "      \"strBonus\":\"254\",\n"
            "      \"compareToDie\":\"true\",\n"
            "      \"dieSides\":\"12\",\n"
            "      \"numberOfTries\":\"3\",\n"
            "      \"successAction\":\"Chain Event\",\n"
            "      \"successChain\":\"7\",\n"
            "      \"failAction\":\"Backup one step\",\n"
            "      \"failChain\":\"8\"," +
                kWhoTriesTransfers,
            ""},
        Case{"CompareIntelligence",
             event(
                 "Who Tries",
                 R"("check_operation":"compare intelligence","check_value":"300","num_attempts_allowed":"1",)"
                 R"("success_action":"Teleport","success_event":"0","fail_action":"No Action",)"
                 R"("fail_event":"0","text":"","success_text":"","fail_text":"")"),
             general("Who Tries") + R"(,
   "particular":{
      "alwaysSucceeds":"false",
      "alwaysFails":"false",
      "checkStr":"false",
      "checkInt":"true",
      "checkWis":"false",
      "checkDex":"false",
      "cedckCon":"false",
      "checkCha":"false",
      "checkPP":"false",
      "checkOL":"false",
      "checkFT":"false",
      "checkMS":"false",
      "checkHS":"false",
      "checkHN":"false",
      "checkCW":"false",
      "checkRL":"false",
      "strBonus":"44",
      "compareToDie":"true",
      "dieSides":"12",
      "numberOfTries":"1",
      "successAction":"Teleport",
      "successChain":"0",
      "failAction":"No Action",
      "failChain":"0",)" +
                 kWhoTriesTransfers,
             ""},
        // An unknown check sets no flag; the conversion goes on with every key reported in turn.
        Case{"UnknownCheck",
             event("Who Tries", R"("check_operation":"Compare Intelligence")"), general("Who Tries") + R"(,
   "particular":{
      "alwaysSucceeds":"false",
      "alwaysFails":"false",
      "checkStr":"false",
      "checkInt":"false",
      "checkWis":"false",
      "checkDex":"false",
      "cedckCon":"false",
      "checkCha":"false",
      "checkPP":"false",
      "checkOL":"false",
      "checkFT":"false",
      "checkMS":"false",
      "checkHS":"false",
      "checkHN":"false",
      "checkCW":"false",
      "checkRL":"false",
      "strBonus":"0",
      "compareToDie":"true",
      "dieSides":"12",
      "numberOfTries":"0",
      "successAction":"No Action",
      "successChain":"0",
      "failAction":"No Action",
      "failChain":"0",)" + kWhoTriesTransfers,
             reported("Cannot determine WHO TRIES operation", 3) + missing("check_value", 3) +
                 missing("num_attempts_allowed", 3) + missing("success_action", 3) +
                 missing("success_event", 3) + missing("fail_action", 3) + missing("fail_event", 3) +
                 missing("text", 3) + missing("success_text", 3) + missing("fail_text", 3)},
        Case{"WithoutCheck",
             event("Who Tries",
                   R"("check_value":"1","num_attempts_allowed":"2","success_action":"No Action",)"
                   R"("success_event":"3","fail_action":"Chain Event","fail_event":"4","text":"",)"
                   R"("success_text":"","fail_text":"")"),
             general("Who Tries") + R"(,
   "particular":{
      "alwaysSucceeds":"false",
      "alwaysFails":"false",
      "checkStr":"false",
      "checkInt":"false",
      "checkWis":"false",
      "checkDex":"false",
      "cedckCon":"false",
      "checkCha":"false",
      "checkPP":"false",
      "checkOL":"false",
      "checkFT":"false",
      "checkMS":"false",
      "checkHS":"false",
      "checkHN":"false",
      "checkCW":"false",
      "checkRL":"false",
      "strBonus":"1",
      "compareToDie":"true",
      "dieSides":"12",
      "numberOfTries":"2",
      "successAction":"No Action",
      "successChain":"3",
      "failAction":"Chain Event",
      "failChain":"4",)" +
                 kWhoTriesTransfers,
             missing("check_operation", 3) + reported("Cannot determine WHO TRIES operation", 3)}),
    caseName);

}  // namespace
}  // namespace morv::events::testing
