/*
 * Checks how sound lists and text statements are converted, including the reports for absent keys.
 * For a text statement, statement() spells out the source members from compact entries, and
 * statementParticular() gives the matching second half of the expected event; the two must agree
 * on the backup flag they both fix. Most of the interest lies in how five messages with their
 * flags are joined into one text with markers.
 */
#include "events/converters/messages.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "converter_fixture.h"

namespace morv::events::testing {
namespace {

// Keeps these cases in a suite apart from the logic and prompt events, although some of them carry
// the same names there.
class MessageEvents : public testing::ConverterCases {};

TEST_P(MessageEvents, AreWrittenAsTheTargetEvent) {
  // The only picture known to the level is "door"; an expected file name wall_Door.png therefore
  // proves that the name was looked up.
  expectConverted(GetParam(), {.art = {{"door", "wall_Door.png"}}});
}

// Present but empty and absent are different: "sound_02":"" gives an element "" and no report,
// while an absent key gives a report and no element. Two keys of ten are present in each case,
// hence eight reports.
INSTANTIATE_TEST_SUITE_P(
    Sounds, MessageEvents,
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

// entry gives an empty message with its flags false), then the distance text.
std::string statement(const std::array<std::string, 5>& messages, std::string_view distance) {
  // The members are collected in three groups, so the source holds all texts, then all hit
  // returns, then all highlights, the order in which the case WithoutKeys expects them to be
  // reported.
  std::string texts;
  std::string returns;
  std::string highlights;
  for (size_t i = 0; i < messages.size(); ++i) {
    const std::string& m = messages[i];
    // For "One|true|true" the bars are at 3 and 8, which gives "One", "true" and "true". A message
    // text cannot itself contain a bar.
    const size_t bar1 = m.find('|');
    const size_t bar2 = bar1 == std::string::npos ? std::string::npos : m.find('|', bar1 + 1);
    const std::string n = std::to_string(i + 1);
    const std::string text = m.substr(0, bar1);
    // npos + 1 wraps to 0, so without this test an entry with no bar, such as "Hi", would be used
    // whole as its own flag.
    const std::string hitReturn = bar1 == std::string::npos ? "false" : m.substr(bar1 + 1, bar2 - bar1 - 1);
    const std::string highlight = bar2 == std::string::npos ? "false" : m.substr(bar2 + 1);
    texts += "\"message_" + n + "_text\":\"" + text + "\",";
    returns += "\"message_" + n + "_hit_return\":\"" + hitReturn + "\",";
    highlights += "\"message_" + n + "_highlight\":\"" + highlight + "\",";
  }
  // The groups end in a comma, which is valid only because these two members follow. The result
  // has no comma at its end, so a caller can append ,"picture":"door".
  return texts + returns + highlights + "\"force_backup_one_step\":\"true\",\"picture_distance\":\"" +
         std::string(distance) + "\"";
}

std::string statementParticular(std::string_view distance) {
  // "forceBackup" is true because statement() sets it so. The message flags turn into markers in
  // the text and leave the two other flags false.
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

// A highlight opens with /b and closes with /w only when a later message that has text is not
// highlighted; /n follows a message that waits for return. So "|true|true", "Two", "|false|false",
// "Four" gives "/bTwoFour": the empty messages neither open nor close anything, and the end of the
// text does not close the run. The flags "1" and "7" count as true and "0" as false.
INSTANTIATE_TEST_SUITE_P(
    TextStatement, MessageEvents,
    ::testing::Values(
        // The messages follow the event's own text; an empty message leaves no marker.
        Case{"HighlightEndsAfterTheFirstMessage",
             event("Text Statement",
                   statement({"One|true|true", "|true|false", "Three|false|false", "", ""}, "close"),
                   R"("text":"Intro ")"),
             generalWith("Text Statement", textMember("Intro /bOne/n/wThree")) +
                 statementParticular("Up Close"),
             ""},
        Case{"FiveMessagesWaitingForReturn",
             event("Text Statement",
                   statement({"a|true|false", "b|1|0", "c|7|false", "d|true|0", "e|true|false"}, "Nearby")),
             generalWith("Text Statement", textMember("a/nb/nc/nd/ne/n")) + statementParticular("Nearby"),
             ""},
        Case{"OneHighlightForARun",
             event("Text Statement",
                   statement({"|true|true", "Two|false|true", "|false|false", "Four|false|true", ""},
                             "FarAway")),
             generalWith("Text Statement", textMember("/bTwoFour")) + statementParticular("Far Away"), ""},
        Case{
            "HighlightOnAndOff",
            event("Text Statement",
                  statement({"a|false|false", "b|false|true", "c|false|false", "d|false|true", "e|true|true"},
                            "far away")),
            generalWith("Text Statement", textMember("a/bb/wc/bde/n")) + statementParticular("Far Away"), ""},
        // A distance text of no row is reported after the picture and written as the first distance.
        Case{"DistanceAsWritten", event("Text Statement", statement({"Hi", "", "", "", ""}, "Far Away")),
             generalWith("Text Statement", textMember("Hi")) + statementParticular("Up Close"),
             reported("Cannot determine Picture distance", 3)},
        // The picture comes from "details" alone: the event's own is dropped. Every key but the
        // picture is reported.
        Case{"WithoutKeys", event("Text Statement", "", R"("picture":"door","text":"Only")"),
             generalWith("Text Statement", textMember("Only")) + R"(,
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
             generalWith("Text Statement", picture1("wall_Door.png") + textMember("Look")) +
                 statementParticular("Nearby"),
             ""}),
    caseName);

}  // namespace
}  // namespace morv::events::testing
