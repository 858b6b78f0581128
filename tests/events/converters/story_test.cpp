/*
 * Checks the conversion of events that tell the story or change the company: Add NPC, NPC Says,
 * Journal, Camp and Remove NPC. Each Case holds a source event, the full text expected from it and
 * the expected reports, and one test body passes it to expectConverted with an art map. Some cases
 * spell out the general part in full instead of calling general(), which shows where the texts
 * stand among its members. The converters differ mainly in which absent keys they report and in
 * what they do with the event's own text and picture.
 */
#include "events/converters/story.h"

#include <gtest/gtest.h>

#include <string>

#include "converter_fixture.h"

namespace morv::events::testing {
namespace {

// Gives the two instantiations below a suite of their own on top of the shared ConverterCases,
// which supplies the Case parameter that the test reads.
class StoryEvents : public testing::ConverterCases {};

// Each Case is a complete expectation, so the order of the cases does not matter and one can be
// added or removed alone.
TEST_P(StoryEvents, AreWrittenAsTheTargetEvent) {
  // The map has no entry for "face" or "other". The cases that name them expect either no picture
  // or the one from "details", so neither file name may turn up in the written text.
  expectConverted(GetParam(), {.art = {{"tent", "camp_Tent.png"}, {"door", "wall_Door.png"}}});
}

// "UseOriginal" is false in both Add NPC cases, as no source key sets it. For NPC Says, "text_1"
// becomes "text", the next two become "text2" and "text3", and "text_1_press_return" and
// "text_1_highlight" become "mustHitReturn" and "highlight", false when absent. "sound" is written
// just when the source gives one. The reports stop at "picture": the missing sound, texts and
// flags after it stay silent. The source type "Journal" is written as "Add To Journal", with entry
// 0 if the key is absent. Camp differs from the Add NPC rule in that a missing "picture" drops the
// event's own picture.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoryEvents,
    ::testing::Values(
        Case{"AddNpcWithEveryKey",
             event("Add NPC",
                   R"("picture_distance":"Nearby","npc":"Bob","npc_added_with_pcnt_of_max_hitpoints":"75",)"
                   R"("text":"Hello","picture":"face")",
                   R"("text":"event text")"),
             "{\n"
             "   \"general\":{\"json Line Number\":\"2\",\n"
             "      \"eventType\":\"Add NPC\",\n"
             "      \"eventID\":\"0\",\n"
             "      \"xy\":[-1,-1],\n"
             "      \"control\":{\n"
             "         \"facing\":\"Any/All Side(s)\"\n"
             "      },\n"
             "      \"text\":\"Hello\"\n"
             "   }"
             R"(,
   "particular":{
      "distance":"Nearby",
      "character":"Bob",
      "HitPointModification":"75",
      "UseOriginal":"false"
   }
})",
             ""},
        // Distances match in their letter case only; an absent "text" keeps the event's own text;
        // "picture" names no picture when the event has none.
        Case{"AddNpcWithoutKeys",
             event("Add NPC", R"("picture_distance":"nearby")", R"("text":"event text")"),
             "{\n"
             "   \"general\":{\"json Line Number\":\"2\",\n"
             "      \"eventType\":\"Add NPC\",\n"
             "      \"eventID\":\"0\",\n"
             "      \"xy\":[-1,-1],\n"
             "      \"control\":{\n"
             "         \"facing\":\"Any/All Side(s)\"\n"
             "      },\n"
             "      \"text\":\"event text\"\n"
             "   },\n"
             "   \"particular\":{\n"
             "      \"distance\":\"Up Close\",\n"
             "      \"character\":\"\",\n"
             "      \"HitPointModification\":\"0\",\n"
             "      \"UseOriginal\":\"false\"\n"
             "   }\n"
             "}",
             missing("npc", 3) + missing("npc_added_with_pcnt_of_max_hitpoints", 3) + missing("text", 3) +
                 missing("picture", 3)},
        // The keys after the picture are quiet; texts 2 and 3 become the event's second and third text.
        Case{"NpcSaysTexts",
             event("NPC Says",
                   R"("if_npc_in_party":"Ann","picture_distance":"Far Away","text_1_press_return":"yes",)"
                   R"("text_2":"second","text_3":"third")"),
             "{\n"
             "   \"general\":{\"json Line Number\":\"2\",\n"
             "      \"eventType\":\"NPC Says\",\n"
             "      \"eventID\":\"0\",\n"
             "      \"xy\":[-1,-1],\n"
             "      \"control\":{\n"
             "         \"facing\":\"Any/All Side(s)\"\n"
             "      },\n"
             "      \"text2\":\"second\",\n"
             "      \"text3\":\"third\"\n"
             "   },\n"
             "   \"particular\":{\n"
             "      \"characterID\":\"Ann\",\n"
             "      \"distance\":\"Far Away\",\n"
             "      \"mustHitReturn\":\"true\",\n"
             "      \"highlight\":\"false\"\n"
             "   }\n"
             "}",
             missing("picture", 3)},
        Case{"NpcSaysSound", event("NPC Says", R"("sound":"bell","text_1":"first","text_1_highlight":"1")"),
             "{\n"
             "   \"general\":{\"json Line Number\":\"2\",\n"
             "      \"eventType\":\"NPC Says\",\n"
             "      \"eventID\":\"0\",\n"
             "      \"xy\":[-1,-1],\n"
             "      \"control\":{\n"
             "         \"facing\":\"Any/All Side(s)\"\n"
             "      },\n"
             "      \"text\":\"first\"\n"
             "   },\n"
             "   \"particular\":{\n"
             "      \"characterID\":\"\",\n"
             "      \"distance\":\"Up Close\",\n"
             "      \"sound\":\"bell\",\n"
             "      \"mustHitReturn\":\"false\",\n"
             "      \"highlight\":\"true\"\n"
             "   }\n"
             "}",
             missing("if_npc_in_party", 3) + missing("picture_distance", 3) + missing("picture", 3)},
        Case{"JournalIsAddToJournal", event("Journal", R"("journalEntry":"12")"),
             general("Add To Journal") + R"(,
   "particular":{
      "journalEntry":"12"
   }
})",
             ""},
        Case{"JournalWithoutEntry", event("Journal", ""), general("Add To Journal") + R"(,
   "particular":{
      "journalEntry":"0"
   }
})",
             missing("journalEntry", 3)},
        // The picture named in "details" replaces the event's own and is mapped through the art map.
        Case{"CampWithPicture",
             event("Camp", R"("force_backup_one_step":"yes","picture":"tent")", R"("picture":"other")"),
             generalWith("Camp", picture1("camp_Tent.png")) + ",\n"
                                                              "   \"particular\":{\n"
                                                              "      \"forceExit\":\"true\"\n"
                                                              "   }\n"
                                                              "}",
             ""},
        // Without "picture" in "details" the event's own picture is gone too, and nothing is reported
        // for it.
        Case{"CampWithoutKeys", event("Camp", "", R"("picture":"other")"), general("Camp") + R"(,
   "particular":{
      "forceExit":"false"
   }
})",
             missing("force_backup_one_step", 3)}),
    caseName);

// All four keys are reported when absent, in the order distance, picture, character, text, while a
// key with an empty value counts as present and is silent. The texts follow from this: "Bye" in
// "details" is written, an empty text writes no text member at all, and an absent one leaves the
// event's own "Gone" in place although it is reported. A distance has to match in full, spaces
// included, so "Far Away" is kept but "FarAway" becomes "Up Close". The character is copied as
// given and is empty when absent.
INSTANTIATE_TEST_SUITE_P(
    RemoveNpc, StoryEvents,
    ::testing::Values(
        Case{"WithEveryKey",
             event("Remove NPC",
                   R"("picture_distance":"Far Away","picture":"none","if_npc_in_party":"Bob","text":"Bye")"),
             generalWith("Remove NPC", textMember("Bye")) + R"(,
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
             generalWith("Remove NPC", textMember("Gone")) + R"(,
   "particular":{
      "distance":"Up Close",
      "character":""
   }
})",
             missing("picture_distance", 3) + missing("picture", 3) + missing("if_npc_in_party", 3) +
                 missing("text", 3)}),
    caseName);

}  // namespace
}  // namespace morv::events::testing
