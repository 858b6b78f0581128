/*
 * Converts yes/no questions, random chains, NPC removals, rests, sounds and text statements, and
 * compares the events, the console, the report log and the stop message with what each case
 * expects. A case supplies source and results as plain text; the shared test body builds a new
 * level for it, so nothing carries over from one case to the next. Expected events are put
 * together from a header that leaves the event open and a second part that closes it. The tour
 * event has a test of its own because it ends the run, which the shared body treats as a failure.
 */
#include "events/converters/prompts.h"

#include <gtest/gtest.h>

#include <string>

#include "converter_fixture.h"

namespace morv::events {
namespace {

using testing::event;
using testing::general;
using testing::LevelScene;
using testing::missing;
using testing::reported;

// One conversion and all its visible results. The same report text is expected on the console and
// in the log, so one field serves both.
struct Case {
  const char* name;
  std::string source;   // the level's events
  std::string written;  // the events the level file holds
  std::string reports;  // the console and the report log
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing test would print the parameter as raw bytes instead of its name.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Supplies the last part of the test name, as in
// Rest/PromptEvents.AreWrittenAsTheTargetEvent/EmptySettings. GoogleTest accepts only letters,
// digits and underscores here, and a name may occur only once within an instantiation.
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// Needs no members, since each test makes its own LevelScene; the class is there to name the suite
// and to carry the parameter type.
class PromptEvents : public ::testing::TestWithParam<Case> {};

TEST_P(PromptEvents, AreWrittenAsTheTargetEvent) {
  const Case& c = GetParam();
  LevelScene level;
  // The picture has to be known before convert() runs, because the file name is looked up during
  // the conversion.
  level.context.artMap.add({"door", "wall_Door.png"});
  testing::Converted converted = level.convert(c.source);
  // These are EXPECT checks, not ASSERT, so a case that fails on its events still shows its
  // reports and stop message, which often explain the difference.
  EXPECT_EQ(converted.events, c.written);
  EXPECT_EQ(converted.console, c.reports);
  EXPECT_EQ(converted.log, c.reports);
  // An empty text means that the conversion ran to its end; a run that stops early leaves its
  // message here.
  EXPECT_EQ(converted.stopped, "");
}

// The general part of an event whose only text is `text`.
std::string generalWithText(const std::string& eventType, const std::string& text) {
  // Closes "general" but not the event, so a caller must append a comma, the next member and the
  // last brace. The line is fixed at 2, which fits only the first event of a source; for a later
  // one general() takes the line as an argument. The text is inserted as it is, without escaping.
  return "{\n"
         "   \"general\":{\"json Line Number\":\"2\",\n"
         "      \"eventType\":\"" +
         eventType +
         "\",\n"
         "      \"eventID\":\"0\",\n"
         "      \"xy\":[-1,-1],\n"
         "      \"control\":{\n"
         "         \"facing\":\"Any/All Side(s)\"\n"
         "      },\n"
         "      \"text\":\"" +
         text +
         "\"\n"
         "   }";
}

// "no_event" 4000000000 does not fit a signed 32-bit number and is held at the largest one,
// 2147483647, instead of wrapping to a negative chain. In the last case "yes_event" is 0 and
// leaves no "yesChain", while "no_event" 9 is written although its action is absent and becomes
// "Do Nothing". The missing "no_action" is not reported.
INSTANTIATE_TEST_SUITE_P(
    QuestionYesNo, PromptEvents,
    ::testing::Values(
        // The picture named in "details" changes only the file name of the event's own picture.
        Case{"WithChains",
             event("Question Yes No",
                   R"("yes_action":"Return To Question","yes_event":"5","no_action":"Backup One Step",)"
                   R"("no_event":"4000000000","text":"Pull the lever?","picture":"door")",
                   R"("picture":"other")"),
             "{\n"
             "   \"general\":{\"json Line Number\":\"2\",\n"
             "      \"eventType\":\"Question Yes/No\",\n"
             "      \"eventID\":\"0\",\n"
             "      \"xy\":[-1,-1],\n"
             "      \"control\":{\n"
             "         \"facing\":\"Any/All Side(s)\"\n"
             "      },\n"
             "      \"picture1\":{\n"
             "         \"picType\":[SmallPicDib],\n"
             "         \"filename\":\"wall_Door.png\",\n"
             "         \"timeDelay\":\"0\",\n"
             "         \"numFrame\":\"0\",\n"
             "         \"width\":\"0\",\n"
             "         \"height\":\"0\",\n"
             "         \"flags\":\"4\",\n"
             "         \"maxLoops\":\"1\",\n"
             "         \"style\":\"0\",\n"
             "         \"allowCentering\":\"true\",\n"
             "         \"useAlpha\":\"false\",\n"
             "         \"alpha\":\"0\"\n"
             "      },\n"
             "      \"text\":\"Pull the lever?\"\n"
             "   },\n"
             "   \"particular\":{\n"
             "      \"yesChainAction\":\"Return To Question\",\n"
             "      \"yesChain\":\"5\",\n"
             "      \"noChainAction\":\"Backup One Step\",\n"
             "      \"noChain\":\"2147483647\"\n"
             "   }\n"
             "}",
             ""},
        // Everything after "yes_action" is read quietly; chains of 0 are not written; the event's
        // own text stays.
        Case{"QuietAfterTheYesAction", event("Question Yes No", "", R"("text":"Pull it?")"),
             generalWithText("Question Yes/No", "Pull it?") + R"(,
   "particular":{
      "yesChainAction":"Do Nothing",
      "noChainAction":"Do Nothing"
   }
})",
             missing("yes_action", 3)},
        Case{"OnlyTheNoChain",
             event("Question Yes No", R"("yes_action":"do nothing","yes_event":"0","no_event":"9")"),
             general("Question Yes/No") + R"(,
   "particular":{
      "yesChainAction":"Do Nothing",
      "noChainAction":"Do Nothing",
      "noChain":"9"
   }
})",
             ""}),
    caseName);

// The chance 300 becomes 300 - 256 = 44, and 256 becomes 0, so the chain 13 disappears although
// its source chance is not 0. The last member has its two keys in reverse order and still reads as
// chain 12 with chance 20. Since "possibleChain" repeats within one object, both source and result
// depend on duplicate names being kept in order. With no such member "particular" is still
// written, but empty.
INSTANTIATE_TEST_SUITE_P(
    Random, PromptEvents,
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
                     // The text is built in code to make the number of members easy to see and
                     // change.
                     std::string members;
                     // Counting starts at 1 because a chain of 0 would be left out of the result
                     // for another reason. Fourteen is one more than the slots, so the missing
                     // chain 14 can only come from the limit.
                     for (int i = 1; i <= 14; ++i) {
                       // The comma goes before each member but the first, so that none is left
                       // hanging at the end of "details".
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

// The accepted distances differ from those of a text statement: "Far Away" is a name here and is
// reported there, while "close" and "FarAway" are accepted there and fall back to "Up Close" here.
// The pictures "none" and "" both leave the header without a picture. An absent "text" is reported
// but leaves the event's own text "Gone" in place, and "character" is written even when it is
// empty.
INSTANTIATE_TEST_SUITE_P(
    RemoveNpc, PromptEvents,
    ::testing::Values(
        Case{"WithEveryKey",
             event("Remove NPC",
                   R"("picture_distance":"Far Away","picture":"none","if_npc_in_party":"Bob","text":"Bye")"),
             generalWithText("Remove NPC", "Bye") + R"(,
   "particular":{
      "distance":"Far Away",
      "character":"Bob"
   }
})",
             ""},
        // The distance is a name of the written table: "close" and "FarAway" are no names and read as
        // the first one, without a report.
        Case{"DistanceClose",
             event("Remove NPC", R"("picture_distance":"close","picture":"","if_npc_in_party":"","text":"")"),
             general("Remove NPC") + R"(,
   "particular":{
      "distance":"Up Close",
      "character":""
   }
})",
             ""},
        Case{"DistanceFarAwayInOneWord",
             event("Remove NPC",
                   R"("picture_distance":"FarAway","picture":"","if_npc_in_party":"","text":"")"),
             general("Remove NPC") + R"(,
   "particular":{
      "distance":"Up Close",
      "character":""
   }
})",
             ""},
        Case{"WithoutKeys", event("Remove NPC", "", R"("text":"Gone")"),
             generalWithText("Remove NPC", "Gone") + R"(,
   "particular":{
      "distance":"Up Close",
      "character":""
   }
})",
             missing("picture_distance", 3) + missing("picture", 3) + missing("if_npc_in_party", 3) +
                 missing("text", 3)}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Rest, PromptEvents,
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

// The same two cases are run by MessageEvents in messages_test.cpp, so a change to how sounds are
// written has to be made in both places. An absent key leaves no gap in the list: "horn" from
// sound_05 comes first and "drum" from sound_10 directly after it.
INSTANTIATE_TEST_SUITE_P(
    Sounds, PromptEvents,
    ::testing::Values(
        // An empty sound is kept; every absent key of the ten is reported.
        Case{"TwoSounds", event("Sounds", R"("sound_01":"bell","sound_02":"")"), general("Sounds") + R"(,
   "particular":{
      "sounds":[
         "bell",
         ""
      ]
   }
})",
             missing("sound_03", 3) + missing("sound_04", 3) + missing("sound_05", 3) +
                 missing("sound_06", 3) + missing("sound_07", 3) + missing("sound_08", 3) +
                 missing("sound_09", 3) + missing("sound_10", 3)},
        // The sounds follow the keys' numbers, not the members' order; names are not mapped; keys past
        // the tenth and without the leading zero are not read.
        Case{"KeyOrder",
             event("Sounds", R"("sound_10":"drum","sound_05":"horn","sound_11":"bell","sound_1":"gong")"),
             general("Sounds") + R"(,
   "particular":{
      "sounds":[
         "horn",
         "drum"
      ]
   }
})",
             missing("sound_01", 3) + missing("sound_02", 3) + missing("sound_03", 3) +
                 missing("sound_04", 3) + missing("sound_06", 3) + missing("sound_07", 3) +
                 missing("sound_08", 3) + missing("sound_09", 3)}),
    caseName);

// The details of a text statement: the five messages as "text|hit return|highlight" (an empty
// entry gives an empty message with its flags false), then the distance text.
std::string statement(const std::array<std::string, 5>& messages, std::string_view distance) {
  // Each group gathers one kind of member for all five messages; the keys count from 1, so the
  // entry at index 0 becomes message_1.
  std::string texts;
  std::string returns;
  std::string highlights;
  for (size_t i = 0; i < messages.size(); ++i) {
    const std::string& m = messages[i];
    const size_t bar1 = m.find('|');
    // An entry may stop after its first flag: for "a|true" there is no second bar, the hit return
    // runs to the end of the entry and the highlight is "false".
    const size_t bar2 = bar1 == std::string::npos ? std::string::npos : m.find('|', bar1 + 1);
    const std::string n = std::to_string(i + 1);
    const std::string text = m.substr(0, bar1);
    // For "b|false|true" the bars are at 1 and 7, so the flag is the 7 - 1 - 1 = 5 letters from
    // position 2. Flags are copied unchecked, which lets cases pass "1", "7" or "0".
    const std::string hitReturn = bar1 == std::string::npos ? "false" : m.substr(bar1 + 1, bar2 - bar1 - 1);
    const std::string highlight = bar2 == std::string::npos ? "false" : m.substr(bar2 + 1);
    texts += "\"message_" + n + "_text\":\"" + text + "\",";
    returns += "\"message_" + n + "_hit_return\":\"" + hitReturn + "\",";
    highlights += "\"message_" + n + "_highlight\":\"" + highlight + "\",";
  }
  // The backup flag is fixed to true, and the distance goes in as written, so that cases can try
  // texts the converter does not know.
  return texts + returns + highlights + "\"force_backup_one_step\":\"true\",\"picture_distance\":\"" +
         std::string(distance) + "\"";
}

std::string statementParticular(std::string_view distance) {
  // Fits only sources made by statement(), whose backup flag is true; the case WithoutKeys spells
  // out its own text because the flag is false there.
  return std::string(R"(,
   "particular":{
      "waitForReturn":"false",
      "forceBackup":"true",
      "highLightText":"false",
      "distance":")") +
         std::string(distance) + R"("
   }
})";
}

// In the first case the markers come out as "Intro " + /b + "One" + /n + /w + "Three": the empty
// second message is passed over, and the highlight is closed only in front of "Three". In
// HighlightOnAndOff, "/bb" is the marker /b followed by the message "b", and "d" and "e" share one
// marker because both are highlighted. Distances match by exact letters, so "far away" and
// "FarAway" are accepted but "Far Away" is not. With all keys absent the event's own text survives
// while its own picture does not.
INSTANTIATE_TEST_SUITE_P(
    TextStatement, PromptEvents,
    ::testing::Values(
        // The messages follow the event's own text; an empty message leaves no marker.
        Case{"HighlightEndsAfterTheFirstMessage",
             event("Text Statement",
                   statement({"One|true|true", "|true|false", "Three|false|false", "", ""}, "close"),
                   R"("text":"Intro ")"),
             generalWithText("Text Statement", "Intro /bOne/n/wThree") + statementParticular("Up Close"), ""},
        Case{"FiveMessagesWaitingForReturn",
             event("Text Statement",
                   statement({"a|true|false", "b|1|0", "c|7|false", "d|true|0", "e|true|false"}, "Nearby")),
             generalWithText("Text Statement", "a/nb/nc/nd/ne/n") + statementParticular("Nearby"), ""},
        Case{"OneHighlightForARun",
             event("Text Statement",
                   statement({"|true|true", "Two|false|true", "|false|false", "Four|false|true", ""},
                             "FarAway")),
             generalWithText("Text Statement", "/bTwoFour") + statementParticular("Far Away"), ""},
        Case{"HighlightOnAndOff",
             event("Text Statement", statement({"a|false|false", "b|false|true", "c|false|false",
                                                "d|false|true", "e|true|true"},
                                               "far away")),
             generalWithText("Text Statement", "a/bb/wc/bde/n") + statementParticular("Far Away"), ""},
        // A distance text of no row is reported after the picture and written as the first distance.
        Case{"DistanceAsWritten", event("Text Statement", statement({"Hi", "", "", "", ""}, "Far Away")),
             generalWithText("Text Statement", "Hi") + statementParticular("Up Close"),
             reported("Cannot determine Picture distance", 3)},
        // The picture comes from "details" alone: the event's own is dropped. Every key but the
        // picture is reported.
        Case{"WithoutKeys", event("Text Statement", "", R"("picture":"door","text":"Only")"),
             generalWithText("Text Statement", "Only") + R"(,
   "particular":{
      "waitForReturn":"false",
      "forceBackup":"false",
      "highLightText":"false",
      "distance":"Up Close"
   }
})",
             missing("message_1_text", 3) + missing("message_2_text", 3) + missing("message_3_text", 3) +
                 missing("message_4_text", 3) + missing("message_5_text", 3) +
                 missing("message_1_hit_return", 3) + missing("message_2_hit_return", 3) +
                 missing("message_3_hit_return", 3) + missing("message_4_hit_return", 3) +
                 missing("message_5_hit_return", 3) + missing("message_1_highlight", 3) +
                 missing("message_2_highlight", 3) + missing("message_3_highlight", 3) +
                 missing("message_4_highlight", 3) + missing("message_5_highlight", 3) +
                 missing("force_backup_one_step", 3) + missing("picture_distance", 3) +
                 reported("Cannot determine Picture distance", 3)},
        Case{"PictureFromTheDetails",
             event("Text Statement", statement({"Look", "", "", "", ""}, "Nearby") + R"(,"picture":"door")"),
             "{\n"
             "   \"general\":{\"json Line Number\":\"2\",\n"
             "      \"eventType\":\"Text Statement\",\n"
             "      \"eventID\":\"0\",\n"
             "      \"xy\":[-1,-1],\n"
             "      \"control\":{\n"
             "         \"facing\":\"Any/All Side(s)\"\n"
             "      },\n"
             "      \"picture1\":{\n"
             "         \"picType\":[SmallPicDib],\n"
             "         \"filename\":\"wall_Door.png\",\n"
             "         \"timeDelay\":\"0\",\n"
             "         \"numFrame\":\"0\",\n"
             "         \"width\":\"0\",\n"
             "         \"height\":\"0\",\n"
             "         \"flags\":\"4\",\n"
             "         \"maxLoops\":\"1\",\n"
             "         \"style\":\"0\",\n"
             "         \"allowCentering\":\"true\",\n"
             "         \"useAlpha\":\"false\",\n"
             "         \"alpha\":\"0\"\n"
             "      },\n"
             "      \"text\":\"Look\"\n"
             "   }" +
                 statementParticular("Nearby"),
             ""}),
    caseName);

// "Tour" stops the run before anything of the event is read, so its header reports nothing; the
// event's object stays open as the dispatch opened it.
TEST(TourEvent, StopsTheRun) {
  LevelScene level;
  // The second event lacks all its keys and would cause four reports if it were reached; the empty
  // console and log below therefore show that the run ended at the tour.
  testing::Converted converted = level.convert(
      event("Tour", "", R"("trigger_Data":"x","chain_trigger":"odd")") + ",\n" + event("Remove NPC", ""));
  // The stop message is compared letter by letter, so this text must stay the same as the one the
  // converter gives.
  EXPECT_EQ(converted.stopped, "Not Implemetned 551");
  // No "general" and no closing brace follow: text written before the stop is kept as it was at
  // that moment.
  EXPECT_EQ(converted.events, "{");
  EXPECT_EQ(converted.console, "");
  EXPECT_EQ(converted.log, "");
}

}  // namespace
}  // namespace morv::events
