#include "events/converters/control.h"

#include <gtest/gtest.h>

#include <string>

#include "converter_fixture.h"

namespace morv::events::testing {
namespace {

class ControlEvents : public testing::ConverterCases {};

TEST_P(ControlEvents, AreWrittenAsTheTargetEvent) {
  expectConverted(GetParam(), {.art = {{"door", "wall_Door.png"}}});
}

INSTANTIATE_TEST_SUITE_P(
    Chain, ControlEvents,
    ::testing::Values(Case{"Chain", event("Chain", R"("chain_event":"4000000000")"), general("Chain") + R"(,
   "particular":{
      "chain":"2147483647"
   }
})",
                           ""},
                      Case{"ChainWithoutItsKey", event("Chain", ""), general("Chain") + R"(,
   "particular":{
      "chain":"0"
   }
})",
                           ""}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Random, ControlEvents,
    ::testing::Values(
        // Each member "possibleChain" fills the next slot; a chance keeps its low 8 bits; a slot
        // with a chain or a chance of 0 is not written.
        Case{"SeveralPossibleChains",
             event("Random",
                   "\"possibleChain\":{\"chain\":\"10\",\"chance\":\"30\"},\"other\":\"x\",\n"
                   "\"possibleChain\":{\"chain\":\"11\",\"chance\":\"300\"},\n"
                   "\"possibleChain\":{\"chain\":\"0\",\"chance\":\"5\"},\n"
                   "\"possibleChain\":{\"chain\":\"13\",\"chance\":\"256\"},\n"
                   "\"possibleChain\":{\"chance\":\"20\",\"chain\":\"12\"}"),
             general("Random Event") + R"(,
   "particular":{
      "possibleChain":{"chain":"10","chance":"30"},
      "possibleChain":{"chain":"11","chance":"44"},
      "possibleChain":{"chain":"12","chance":"20"}
   }
})",
             ""},
        // Thirteen slots: a fourteenth member is not read.
        Case{"ThirteenSlots",
             event("Random",
                   [] {
                     std::string members;
                     for (int i = 1; i <= 14; ++i) {
                       if (i > 1) members += ',';
                       members +=
                           "\"possibleChain\":{\"chain\":\"" + std::to_string(i) + "\",\"chance\":\"1\"}";
                     }
                     return members;
                   }()),
             general("Random Event") + R"(,
   "particular":{
      "possibleChain":{"chain":"1","chance":"1"},
      "possibleChain":{"chain":"2","chance":"1"},
      "possibleChain":{"chain":"3","chance":"1"},
      "possibleChain":{"chain":"4","chance":"1"},
      "possibleChain":{"chain":"5","chance":"1"},
      "possibleChain":{"chain":"6","chance":"1"},
      "possibleChain":{"chain":"7","chance":"1"},
      "possibleChain":{"chain":"8","chance":"1"},
      "possibleChain":{"chain":"9","chance":"1"},
      "possibleChain":{"chain":"10","chance":"1"},
      "possibleChain":{"chain":"11","chance":"1"},
      "possibleChain":{"chain":"12","chance":"1"},
      "possibleChain":{"chain":"13","chance":"1"}
   }
})",
             ""},
        Case{"WithoutPossibleChains", event("Random", R"("chain":"3","chance":"50")"),
             general("Random Event") + R"(,
   "particular":{}
})",
             ""}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Rest, ControlEvents,
    ::testing::Values(
        // No "general", no "particular": the settings are the event's only member.
        Case{"RestSettings",
             event("Rest",
                   R"("restEvent":{"allowResting":"1","restEvent":"-1","chance":"25","everyMin":"60",)"
                   R"("prevMinChecked":"3"})",
                   R"("text":"Rest here")"),
             R"({
   "restEvent":{
      "allowResting":"1",
      "restEvent":"4294967295",
      "chance":"25",
      "everyMin":"60",
      "prevMinChecked":"3"
   }
})",
             ""},
        // Without the object the settings are looked for in "details" itself, so "restEvent" is
        // reported twice; the event after it is read where it stands.
        Case{"SettingsInTheDetails",
             event("Rest", R"("allowResting":"0","chance":"5")") + ",\n" +
                 event("Remove NPC", R"("picture_distance":"Nearby","picture":"","if_npc_in_party":"",)"
                                     R"("text":"")"),
             std::string(R"({
   "restEvent":{
      "allowResting":"0",
      "restEvent":"0",
      "chance":"5",
      "everyMin":"0",
      "prevMinChecked":"0"
   }
},
)") + general("Remove NPC", 4) +
                 R"(,
   "particular":{
      "distance":"Nearby",
      "character":""
   }
})",
             missing("restEvent", 3) + missing("restEvent", 3) + missing("everyMin", 3) +
                 missing("prevMinChecked", 3)},
        // Inside the object every absent setting is reported with the object's line.
        Case{"EmptySettings", event("Rest", "\n\"restEvent\":{}"), R"({
   "restEvent":{
      "allowResting":"0",
      "restEvent":"0",
      "chance":"0",
      "everyMin":"0",
      "prevMinChecked":"0"
   }
})",
             missing("allowResting", 4) + missing("restEvent", 4) + missing("chance", 4) +
                 missing("everyMin", 4) + missing("prevMinChecked", 4)}),
    caseName);

// "Null" stops the run before anything of the event is read, so its header reports nothing; the
// event's object stays open as the dispatch opened it.
TEST(NullEvent, StopsTheRun) {
  expectConverted({.name = "Null",
                   .source = "{\"type\":\"Null\",\"details\":{}}",
                   .written = "{",
                   .reports = "",
                   .stopped = "Not Implemetned cd941"});
}

}  // namespace
}  // namespace morv::events::testing
