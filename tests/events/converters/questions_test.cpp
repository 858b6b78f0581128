/*
 * Checks how five kinds of question event are converted: Question Yes No, Question Button,
 * Question List, Enter Password and Quest Stage. A table row carries its name, the source event,
 * the text expected from the conversion and the missing-member reports expected along the way.
 * Googletest hands the rows one at a time to the TEST_P body of their fixture, which passes the
 * row and the shared kLevel to expectConverted. Expected texts and reports are joined as plain
 * strings, so member order, indentation and report order are part of what is being checked.
 */
#include "events/converters/questions.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "converter_fixture.h"

namespace morv::events::testing {
namespace {

// The fourth level.
const testing::LevelSetup kLevel{.art = {{"tent", "camp_Tent.png"}, {"door", "wall_Door.png"}},
                                 .levelIndex = 3};

// The reports of a member missing for each of the five buttons or answers, `before` n `after`.
std::string missingForEach(std::string_view before, std::string_view after) {
  // Builds one string from five reports, with the number placed between the two pieces: "button_"
  // and "_label" give the reports for button_1_label up to button_5_label. The result suits a
  // converter that reads one key for all five buttons before it goes on to the next key.
  std::string out;
  // Counts upwards from 1 because the keys are numbered from 1 and the joined text has to follow
  // the order in which they are read. The 3 passed to missing() equals kLevel.levelIndex, so the
  // two have to change together.
  for (int n = 1; n <= 5; ++n)
    out += missing(std::string(before) + std::to_string(n) + std::string(after), 3);
  return out;
}

// The question events, Question Yes No first: the picture in "details" is mapped through the art map.
class QuestionButtons : public testing::ConverterCases {};

// One body serves two tables, the QuestionYesNo and the Cases instantiation below. Googletest
// tells them apart by that prefix, so the prefixes must differ for the same fixture, and the names
// within one table must be unique.
TEST_P(QuestionButtons, AreWrittenAsTheTargetEvent) {
  expectConverted(GetParam(), kLevel);
}

// Chains are bounded here: 4000000000 does not fit a signed 32-bit number and comes out as
// 2147483647, the largest one. A chain of 0 leaves its member out, so OnlyTheNoChain writes
// "noChain" for the 9 but no "yesChain", while both action members are written regardless. An
// absent action and "do nothing" both end as "Do Nothing". In WithChains the event's own picture
// "other" gives way to wall_Door.png, which kLevel.art holds under "door".
INSTANTIATE_TEST_SUITE_P(
    QuestionYesNo, QuestionButtons,
    ::testing::Values(
        // The picture named in "details" changes only the file name of the event's own picture.
        Case{"WithChains",
             event("Question Yes No",
                   R"("yes_action":"Return To Question","yes_event":"5","no_action":"Backup One Step",)"
                   R"("no_event":"4000000000","text":"Pull the lever?","picture":"door")",
                   R"("picture":"other")"),
             generalWith("Question Yes/No", picture1("wall_Door.png") + textMember("Pull the lever?")) +
                 ",\n"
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
             generalWith("Question Yes/No", textMember("Pull it?")) + R"(,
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

// Tracing EveryKey: button 1 has neither flag and gets "Do Nothing", button 2 has both and gets
// "Backup One Step", button 3 has only the return flag and gets "Return To Question". The chain -1
// becomes 4294967295, which is 2^32 - 1, so chains are not bounded as they are for Question Yes
// No. A chain of 0 is written here too, as NoKeys shows. The keys are read in five groups, backup
// flags, chains, labels, presence and return flags, followed by "text" and "picture", and the
// reports keep that order.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuestionButtons,
    ::testing::Values(
        // Backing up wins when a button sets both flags; the flags are lenient ("no" and "yes" are
        // set); a button that is not present is written all the same; a negative chain is written
        // as its unsigned value. "text" and "picture" replace the event's own; the picture keeps the
        // kind the event's picture gave it.
        Case{"EveryKey",
             event("Question Button",
                   R"("button_1_force_backup_one_step":"false","button_2_force_backup_one_step":"true",)"
                   R"("button_3_force_backup_one_step":"false","button_4_force_backup_one_step":"0",)"
                   R"("button_5_force_backup_one_step":"",)"
                   R"("button_1_chain_event":"11","button_2_chain_event":"12","button_3_chain_event":"13",)"
                   R"("button_4_chain_event":"-1","button_5_chain_event":"15",)"
                   R"("button_1_label":"Fight","button_2_label":"Flee","button_3_label":"Ask",)"
                   R"("button_4_label":"","button_5_label":"Wait",)"
                   R"("button_1_present":"no","button_2_present":"true","button_3_present":"1",)"
                   R"("button_4_present":"false","button_5_present":"0",)"
                   R"("button_1_return_to_questions":"false","button_2_return_to_questions":"true",)"
                   R"("button_3_return_to_questions":"true","button_4_return_to_questions":"false",)"
                   R"("button_5_return_to_questions":"yes","text":"What now?","picture":"tent")",
                   R"("text":"event text","picture":"other")"),
             generalWith("Question Button", picture1("camp_Tent.png") + textMember("What now?")) + R"(,
   "particular":{
      "buttonList":[
         {"present":"true","label":"Fight","postChainAction":"Do Nothing","chain":"11"},
         {"present":"true","label":"Flee","postChainAction":"Backup One Step","chain":"12"},
         {"present":"true","label":"Ask","postChainAction":"Return To Question","chain":"13"},
         {"present":"false","label":"","postChainAction":"Do Nothing","chain":"4294967295"},
         {"present":"false","label":"Wait","postChainAction":"Return To Question","chain":"15"}
      ]
   }
})",
             ""},
        // Every key is reported, group by group; the event's own text stays, and a picture named in
        // "details" gives nothing when the event had none.
        Case{"NoKeys", event("Question Button", "", R"("text":"event text")"),
             generalWith("Question Button", textMember("event text")) + R"(,
   "particular":{
      "buttonList":[
         {"present":"false","label":"","postChainAction":"Do Nothing","chain":"0"},
         {"present":"false","label":"","postChainAction":"Do Nothing","chain":"0"},
         {"present":"false","label":"","postChainAction":"Do Nothing","chain":"0"},
         {"present":"false","label":"","postChainAction":"Do Nothing","chain":"0"},
         {"present":"false","label":"","postChainAction":"Do Nothing","chain":"0"}
      ]
   }
})",
             missingForEach("button_", "_force_backup_one_step") + missingForEach("button_", "_chain_event") +
                 missingForEach("button_", "_label") + missingForEach("button_", "_present") +
                 missingForEach("button_", "_return_to_questions") + missing("text", 3) +
                 missing("picture", 3)},
        Case{"PictureWithoutTheEventsPicture",
             event("Question Button",
                   R"("button_1_force_backup_one_step":"1","button_2_force_backup_one_step":"0",)"
                   R"("button_3_force_backup_one_step":"0","button_4_force_backup_one_step":"0",)"
                   R"("button_5_force_backup_one_step":"0",)"
                   R"("button_1_chain_event":"1","button_2_chain_event":"2","button_3_chain_event":"3",)"
                   R"("button_4_chain_event":"4","button_5_chain_event":"5",)"
                   R"("button_1_label":"A","button_2_label":"B","button_3_label":"C",)"
                   R"("button_4_label":"D","button_5_label":"E",)"
                   R"("button_1_present":"true","button_2_present":"true","button_3_present":"true",)"
                   R"("button_4_present":"true","button_5_present":"true",)"
                   R"("button_1_return_to_questions":"0","button_2_return_to_questions":"0",)"
                   R"("button_3_return_to_questions":"0","button_4_return_to_questions":"0",)"
                   R"("button_5_return_to_questions":"0","text":"Pick","picture":"tent")"),
             generalWith("Question Button", textMember("Pick")) + R"(,
   "particular":{
      "buttonList":[
         {"present":"true","label":"A","postChainAction":"Backup One Step","chain":"1"},
         {"present":"true","label":"B","postChainAction":"Do Nothing","chain":"2"},
         {"present":"true","label":"C","postChainAction":"Do Nothing","chain":"3"},
         {"present":"true","label":"D","postChainAction":"Do Nothing","chain":"4"},
         {"present":"true","label":"E","postChainAction":"Do Nothing","chain":"5"}
      ]
   }
})",
             ""}),
    caseName);

// Has no members of its own; it exists because googletest ties a TEST_P to its instantiations
// through the fixture's name. With a separate class, the list cases run only through the body
// below and not through that of QuestionButtons.
class QuestionLists : public testing::ConverterCases {};

TEST_P(QuestionLists, AreWrittenAsTheTargetEvent) {
  // GetParam() is the row of the current run. No row of this table names a picture, so of kLevel
  // only the level index has a counterpart in the expectations, as the 3 in the reports.
  expectConverted(GetParam(), kLevel);
}

// The precedence is the reverse of Question Button: answer 1 sets both flags and gets "Return To
// Question", where a button would back up. Answer 2 backs up on "1", but answer 4 has "yes" in
// both flags and still gets "Do Nothing". Answer 3 has no label and so is not present, yet its
// chain 7 and its action are written. "numButton" is 5 even when no answer is present. The reports
// are spelled out because four keys of one answer follow each other, an order missingForEach
// cannot produce.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuestionLists,
    ::testing::Values(
        // Returning wins when an answer sets both flags; the flags are strict ("yes" is not set, "1"
        // is); an answer is present when it has a label. "text" is the title, not the event's text.
        Case{"EveryKey",
             event("Question List",
                   R"("text":"Choose","answer_1":"North","answer_1_chain_event":"5",)"
                   R"("answer_1_force_backup_one_step":"true","answer_1_return_to_question":"true",)"
                   R"("answer_2":"South","answer_2_chain_event":"6",)"
                   R"("answer_2_force_backup_one_step":"1","answer_2_return_to_question":"false",)"
                   R"("answer_3":"","answer_3_chain_event":"7",)"
                   R"("answer_3_force_backup_one_step":"0","answer_3_return_to_question":"1",)"
                   R"("answer_4":"East","answer_4_chain_event":"8",)"
                   R"("answer_4_force_backup_one_step":"yes","answer_4_return_to_question":"yes",)"
                   R"("answer_5":"West","answer_5_chain_event":"9",)"
                   R"("answer_5_force_backup_one_step":"false","answer_5_return_to_question":"")",
                   R"("text":"event text")"),
             generalWith("Question List", textMember("event text")) + R"(,
   "particular":{
      "title":"Choose",
      "numButton":"5",
      "options":[
         {"label":"North","present":"true","postChainAction":"Return To Question","chain":"5"},
         {"label":"South","present":"true","postChainAction":"Backup One Step","chain":"6"},
         {"label":"","present":"false","postChainAction":"Return To Question","chain":"7"},
         {"label":"East","present":"true","postChainAction":"Do Nothing","chain":"8"},
         {"label":"West","present":"true","postChainAction":"Do Nothing","chain":"9"}
      ]
   }
})",
             ""},
        // The keys are reported answer by answer; the title is written empty.
        Case{"NoKeys", event("Question List", ""), general("Question List") + R"(,
   "particular":{
      "title":"",
      "numButton":"5",
      "options":[
         {"label":"","present":"false","postChainAction":"Do Nothing","chain":"0"},
         {"label":"","present":"false","postChainAction":"Do Nothing","chain":"0"},
         {"label":"","present":"false","postChainAction":"Do Nothing","chain":"0"},
         {"label":"","present":"false","postChainAction":"Do Nothing","chain":"0"},
         {"label":"","present":"false","postChainAction":"Do Nothing","chain":"0"}
      ]
   }
})",
             missing("text", 3) + missing("answer_1", 3) + missing("answer_1_chain_event", 3) +
                 missing("answer_1_force_backup_one_step", 3) + missing("answer_1_return_to_question", 3) +
                 missing("answer_2", 3) + missing("answer_2_chain_event", 3) +
                 missing("answer_2_force_backup_one_step", 3) + missing("answer_2_return_to_question", 3) +
                 missing("answer_3", 3) + missing("answer_3_chain_event", 3) +
                 missing("answer_3_force_backup_one_step", 3) + missing("answer_3_return_to_question", 3) +
                 missing("answer_4", 3) + missing("answer_4_chain_event", 3) +
                 missing("answer_4_force_backup_one_step", 3) + missing("answer_4_return_to_question", 3) +
                 missing("answer_5", 3) + missing("answer_5_chain_event", 3) +
                 missing("answer_5_force_backup_one_step", 3) + missing("answer_5_return_to_question", 3)}),
    caseName);

// Covers the one event of this set that writes destinations. Both destination objects are expected
// whatever the actions are, so a row must spell them out even when its success action is "Chain
// Event".
class Passwords : public testing::ConverterCases {};

TEST_P(Passwords, AreWrittenAsTheTargetEvent) {
  expectConverted(GetParam(), kLevel);
}

// The success destination takes its execute flag from "teleport_dest_event_execute" and the fail
// destination from "dest_event_execute", where "yes" counts as set. Without "dest_level" the level
// is 4, which is kLevel.levelIndex 3 plus one, since written levels count from 1. Without
// "dest_entry_point" the "entryPoint" member is left out altogether, while absent coordinates
// still give [0,0]. The number of tries keeps its sign, so -2 stays -2. An action that is not
// recognised ends like an absent one, as "No Action".
INSTANTIATE_TEST_SUITE_P(
    Cases, Passwords,
    ::testing::Values(
        // Both destinations come from the same "dest_" keys and differ only in their execute flag;
        // "Backup One Step" with a capital O is no outcome action.
        Case{"TeleportAndBackupOneStep",
             event("Enter Password",
                   R"("password":"open sesame","num_attempts_allowed":"3","success_event":"20",)"
                   R"("fail_event":"21","success_action":"Teleport","fail_action":"Backup One Step",)"
                   R"("teleport_dest_event_execute":"true","dest_event_execute":"0","dest_entry_point":"1",)"
                   R"("dest_level":"2","dest_x":"4","dest_y":"5","dest_facing":"East")"),
             general("Enter Password") + R"(,
   "particular":{
      "password":"open sesame",
      "numberOfTries":"3",
      "successChain":"20",
      "failChain":"21",
      "successAction":"Teleport",
      "failAction":"No Action",
      "successDestination":{
         "executeEventAtDestination":"true",
         "entryPoint":"1",
         "level":"2",
         "xy":[4,5],
         "facing":"East"
      },
      "failDestination":{
         "executeEventAtDestination":"false",
         "entryPoint":"1",
         "level":"2",
         "xy":[4,5],
         "facing":"East"
      }
   }
})",
             ""},
        Case{
            "ChainAndBackupOneStep",
            event(
                "Enter Password",
                R"("password":"x","num_attempts_allowed":"-2","success_event":"7","fail_event":"8",)"
                R"("success_action":"Chain Event","fail_action":"Backup one step",)"
                R"("teleport_dest_event_execute":"false","dest_event_execute":"yes","dest_facing":"Unchanged")"),
            general("Enter Password") + R"(,
   "particular":{
      "password":"x",
      "numberOfTries":"-2",
      "successChain":"7",
      "failChain":"8",
      "successAction":"Chain Event",
      "failAction":"Backup one step",
      "successDestination":{
         "executeEventAtDestination":"false",
         "level":"4",
         "xy":[0,0],
         "facing":"Unchanged"
      },
      "failDestination":{
         "executeEventAtDestination":"true",
         "level":"4",
         "xy":[0,0],
         "facing":"Unchanged"
      }
   }
})",
            ""},
        // Only the success destination's execute key is reported; the level is the one being
        // converted and the facing "North".
        Case{"NoKeys", event("Enter Password", ""), general("Enter Password") + R"(,
   "particular":{
      "password":"",
      "numberOfTries":"0",
      "successChain":"0",
      "failChain":"0",
      "successAction":"No Action",
      "failAction":"No Action",
      "successDestination":{
         "executeEventAtDestination":"false",
         "level":"4",
         "xy":[0,0],
         "facing":"North"
      },
      "failDestination":{
         "executeEventAtDestination":"false",
         "level":"4",
         "xy":[0,0],
         "facing":"North"
      }
   }
})",
             missing("password", 3) + missing("num_attempts_allowed", 3) + missing("success_event", 3) +
                 missing("fail_event", 3) + missing("success_action", 3) + missing("fail_action", 3) +
                 missing("teleport_dest_event_execute", 3)}),
    caseName);

// Most rows of this suite vary just the acceptance and the quest text. They pair questStage() for
// the input with questStageWritten() for the output, and these two helpers have to stay in step.
class QuestStages : public testing::ConverterCases {};

TEST_P(QuestStages, AreWrittenAsTheTargetEvent) {
  expectConverted(GetParam(), kLevel);
}

// The keys of a Quest Stage other than the acceptance and the quest text.
constexpr std::string_view kQuestStageRest =
    R"("quest_fails_on_reject":"true","quest_completes_on_accept":"no","accept_event":"30",)"
    R"("reject_event":"31","stage":"65537","text":"On your way")";

// Both arguments are put into the JSON text as they are, without escaping, so they must not
// contain quotes or backslashes. The members built here include no "picture", which is why the
// rows using this helper expect a report for it.
std::string questStage(std::string_view acceptedOn, std::string_view quest) {
  // The quotes around the values are split over neighbouring literals: the first piece ends with
  // an opening quote, and the next one closes it and opens the second value. With "yes" and
  // "special quest12" the members start as
  // "quest_accepted_on":"yes","special_item_key_quest":"special quest12", and kQuestStageRest
  // follows after the comma.
  return event("Quest Stage", R"("quest_accepted_on":")" + std::string(acceptedOn) +
                                  R"(","special_item_key_quest":")" + std::string(quest) + "\"," +
                                  std::string(kQuestStageRest));
}

// What questStage() gives, with the acceptance and the quest number written.
std::string questStageWritten(std::string_view acceptType, int questNum) {
  // The fixed values mirror kQuestStageRest and must be changed along with it. The stage 65537 is
  // 65536 + 1, so its low 16 bits give 1. "completeOnAccept" is true although the source says
  // "no", because this flag is lenient and takes "no" as set. The chains 30 and 31 and the text
  // pass through unchanged.
  return generalWith("Quest Stage", textMember("On your way")) + R"(,
   "particular":{
      "acceptType":")" +
         std::string(acceptType) + R"(",
      "failOnReject":"true",
      "completeOnAccept":"true",
      "questNum":")" +
         std::to_string(questNum) + R"(",
      "questStage":"1",
      "acceptChain":"30",
      "rejectChain":"31"
   }
})";
}

// An acceptance that is not recognised, such as "Yes" with a capital, gives "Impossible", the same
// as an absent key. For the quest number, "special quest   -7th" loses its prefix, then the blanks
// are skipped and reading stops at the "t", leaving -7. A number of 0 can mean that no digits
// followed the prefix or that the prefix did not match. The Picture row needs the R"x( delimiter
// because its text has a closing parenthesis directly before a quote, in "Impossible (No
// Question)", which would end a plain raw string.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuestStages,
    ::testing::Values(
        // The stage keeps its low 16 bits; "picture" is absent and reported, since the cursor is
        // never quiet.
        Case{"YesOrNo", questStage("yes or no", "special quest 12"), questStageWritten("On Yes or No", 12),
             missing("picture", 3)},
        Case{"AcceptWordsInTheirLetterCaseOnly", questStage("Yes", "special quest 12"),
             questStageWritten("Impossible", 12), missing("picture", 3)},
        Case{"AutomaticNoQuestion", questStage("automatic no question", "special quest 3"),
             questStageWritten("Automatic (No Question)", 3), missing("picture", 3)},
        // After the prefix: blanks, a sign and the leading digits.
        Case{"QuestNumberAfterBlanksAndSign", questStage("no", "special quest   -7th"),
             questStageWritten("On No", -7), missing("picture", 3)},
        Case{"QuestNumberWithoutDigits", questStage("no", "special quest x"), questStageWritten("On No", 0),
             missing("picture", 3)},
        // Without the blank after "special quest", or in another letter case, there is no quest.
        Case{"PrefixWithoutItsBlank", questStage("yes", "special quest12"), questStageWritten("On Yes", 0),
             missing("picture", 3)},
        Case{"PrefixInAnotherLetterCase", questStage("yes", "Special quest 12"),
             questStageWritten("On Yes", 0), missing("picture", 3)},
        Case{"Picture",
             event("Quest Stage",
                   R"("quest_accepted_on":"impossible no question","quest_fails_on_reject":"0",)"
                   R"("quest_completes_on_accept":"false","special_item_key_quest":"special quest 4",)"
                   R"("accept_event":"1","reject_event":"2","stage":"9","text":"Hm","picture":"tent")",
                   R"("picture":"other")"),
             generalWith("Quest Stage", picture1("camp_Tent.png") + textMember("Hm")) + R"x(,
   "particular":{
      "acceptType":"Impossible (No Question)",
      "failOnReject":"false",
      "completeOnAccept":"false",
      "questNum":"4",
      "questStage":"9",
      "acceptChain":"1",
      "rejectChain":"2"
   }
})x",
             ""},
        Case{"NoKeys", event("Quest Stage", "", R"("text":"event text")"),
             generalWith("Quest Stage", textMember("event text")) + R"(,
   "particular":{
      "acceptType":"Impossible",
      "failOnReject":"false",
      "completeOnAccept":"false",
      "questNum":"0",
      "questStage":"0",
      "acceptChain":"0",
      "rejectChain":"0"
   }
})",
             missing("quest_accepted_on", 3) + missing("quest_fails_on_reject", 3) +
                 missing("quest_completes_on_accept", 3) + missing("special_item_key_quest", 3) +
                 missing("accept_event", 3) + missing("reject_event", 3) + missing("stage", 3) +
                 missing("text", 3) + missing("picture", 3)}),
    caseName);

}  // namespace
}  // namespace morv::events::testing
