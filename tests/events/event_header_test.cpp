/*
 * Checks how an event's header and its "control" part get from the source JSON, through
 * EventHeader and EventControl, to the written text. Three helpers drive the paths: general reads
 * and writes a whole header inside an object, control does the same for the control part alone,
 * and written skips the reading and prints an EventControl filled in by the test. Written text is
 * compared whole, so member order, indentation and the spaces inside values all count. Reports
 * gather in the scene, so console and log are checked after the helper has run on that same scene.
 */
#include "events/event_header.h"

#include <gtest/gtest.h>

#include <string>

#include "core/abort.h"
#include "event_fixture.h"
#include "support/event_texts.h"

namespace morv::events {
namespace {

using testing::logged;
using testing::reported;
using testing::Scene;

// Reads the header of the first event of `text` with `typeCode` and gives the written "general"
// inside an enclosing object.
std::string general(Scene& scene, std::string text, int32_t typeCode) {
  // The cursor comes back quiet, so absent members raise no report of their own; what the tests
  // see on the console was reported by the header code itself.
  json::Cursor event = scene.firstEvent(std::move(text));
  EventHeader header;
  // The type code is separate from the source's "type" member, and the written "eventType" follows
  // the code: 19 gives "Question Yes/No" for an event that has no "type". The cast also lets a
  // test pass a number without a name, such as -1.
  readEventHeader(scene.context, event, static_cast<EventType>(typeCode), header);
  // The enclosing object gives "general" its indentation and supplies the braces with which the
  // expected texts begin and end.
  scene.out.openObject();
  writeGeneral(scene.context, scene.out, header);
  scene.out.closeObject();
  return scene.written();
}

// Reads the control of an event object holding `members` and gives the written "control", which
// starts on a line of its own.
std::string control(Scene& scene, const std::string& members) {
  json::Cursor event = scene.firstEvent("{\"events\":[{" + members + "}]}");
  EventControl control;
  readEventControl(event, control);
  writeControl(scene.out, control);
  return scene.written();
}

// Writes a control filled in directly, without any source, so that codes such as facing 16 can be
// tried. Each call has its own scene, so the text of an earlier call cannot run into this one.
std::string written(const EventControl& control) {
  Scene scene;
  writeControl(scene.out, control);
  return scene.written();
}

// Sets most optional members at once, which pins down their order. The empty "text2" is left out
// while "text3" keeps its number, and a "specialKey" of 0 is still written. The timer
// 1234567890123 is too large for 32 bits and has to come out whole.
TEST(EventHeaderTest, WritesEveryMemberOfAFullHeader) {
  Scene scene;
  // An art map row pairs a source name with a file name: "Pic1" is written as pic1.png, and the
  // "Big" inside "picture2" as big.png.
  scene.run.inputs.artMap.add({"Pic1", "pic1.png"});
  scene.run.inputs.artMap.add({"Big", "big.png"});
  // The position is not part of the event's source. It is found by event id, so id 5 gives
  // "xy":[1,1]; an id without an entry gives [-1,-1], as in the next test.
  scene.context.level.eventPlaces = {{5, {1, 1}}};
  // The event's brace stands on the second line of the raw string, hence line number 2. Adding a
  // line break before it would change the expected text.
  EXPECT_EQ(general(scene, R"({"events":[
{
  "id":5, "type":"Text Statement",
  "do_only_once":"true",
  "chained_event_follow":"if happens", "chained_event_id":17,
  "trigger":"random percentage", "trigger_Data":35,
  "spellClass":3, "spellLevel":2, "zelkData":"script",
  "specialItem":2, "specialKey":0,
  "picture":"Pic1",
  "picture2":{"picType":["BigPicDib","SpriteDib"], "filename":"Big", "timeDelay":7, "numFrame":2,
              "width":64, "height":32, "flags":1, "maxLoops":3, "style":1,
              "allowCentering":"true", "useAlpha":"yes", "alpha":200},
  "text":"Hello \"there\"", "text2":"", "text3":"Third",
  "timer":1234567890123
}]})",
                    30),
            "{\n"
            "   \"general\":{\"json Line Number\":\"2\",\n"
            "      \"eventType\":\"Text Statement\",\n"
            "      \"eventID\":\"5\",\n"
            "      \"xy\":[1,1],\n"
            "      \"control\":{\n"
            "         \"onceOnly\":\"1\",\n"
            "         \"chainTrigger\":\"If Event Happens\",\n"
            "         \"eventTrigger\":\"Random Chance\",\n"
            "         \"spellClass\":\"3\",\n"
            "         \"spellLevel\":\"2\",\n"
            "         \"zelkData\":\"script\",\n"
            "         \"chance\":\"35\",\n"
            "         \"facing\":\"Any/All Side(s)\",\n"
            "         \"specialItem\":\"2\",\n"
            "         \"specialKey\":\"0\"\n"
            "      },\n"
            "      " +
                morv::testing::pictureBlock("picture1", "pic1.png", 2) +
                ",\n"
                "      \"picture2\":{\n"
                "         \"picType\":[BigPicDib,SpriteDib],\n"
                "         \"filename\":\"big.png\",\n"
                "         \"timeDelay\":\"7\",\n"
                "         \"numFrame\":\"2\",\n"
                "         \"width\":\"64\",\n"
                "         \"height\":\"32\",\n"
                "         \"flags\":\"1\",\n"
                "         \"maxLoops\":\"3\",\n"
                "         \"style\":\"1\",\n"
                "         \"allowCentering\":\"true\",\n"
                "         \"useAlpha\":\"true\",\n"
                "         \"alpha\":\"200\"\n"
                "      },\n"
                "      \"text\":\"Hello \\\"there\\\"\",\n"
                "      \"text3\":\"Third\",\n"
                "      \"chainEventHappen\":\"17\",\n"
                "      \"timer\":\"1234567890123\"\n"
                "   }\n"
                "}");
  // The art map lookups and the trigger are the likely sources of reports, and a complete header
  // must leave both console and log empty.
  EXPECT_EQ(scene.consoleText(), "");
  EXPECT_EQ(scene.logText(), "");
}

// An event of nothing but an id: every default, "facing" as the only member of "control", and the
// missing trigger reported with the line of the event's opening brace.
TEST(EventHeaderTest, AnEmptyEventGetsTheDefaultsAndOneTriggerReport) {
  Scene scene;
  EXPECT_EQ(general(scene, "{\"events\":[\n\n{\"id\":-1}]}", 19),
            "{\n"
            "   \"general\":{\"json Line Number\":\"3\",\n"
            "      \"eventType\":\"Question Yes/No\",\n"
            "      \"eventID\":\"4294967295\",\n"
            "      \"xy\":[-1,-1],\n"
            "      \"control\":{\n"
            "         \"facing\":\"Any/All Side(s)\"\n"
            "      }\n"
            "   }\n"
            "}");
  // Comparing the whole console text, not searching in it, is what proves that there is just one
  // report. The log receives the same report in its own form.
  EXPECT_EQ(scene.consoleText(), reported("Unknown event trigger type", 3));
  EXPECT_EQ(scene.logText(), logged("Unknown event trigger type", 3));
}

// A code without a name drops only the "eventType" line; the members around it stay in place. The
// absent id is written as 0.
TEST(EventHeaderTest, ATypeCodeOutsideTheNamesWritesNoEventType) {
  Scene scene;
  EXPECT_EQ(general(scene, R"({"events":[{"trigger":"always"}]})", -1),
            "{\n"
            "   \"general\":{\"json Line Number\":\"1\",\n"
            "      \"eventID\":\"0\",\n"
            "      \"xy\":[-1,-1],\n"
            "      \"control\":{\n"
            "         \"facing\":\"Any/All Side(s)\"\n"
            "      }\n"
            "   }\n"
            "}");
}

// The source has one chained id but the output has two possible members for it. Only "if does not
// happen" leads to "chainEventNotHappen"; "always" and the unlisted word "sometimes" both give
// "chainEventHappen" and no "chainTrigger" line.
TEST(EventHeaderTest, TheChainTriggerDecidesWhichLinkTheChainedEventIs) {
  struct Case {
    const char* follow;
    const char* chainTrigger;  // the "control" line before "facing", or empty
    const char* link;          // the line after "control"
  };
  const Case cases[] = {
      {"always", "", "      \"chainEventHappen\":\"17\"\n"},
      {"if happens", "         \"chainTrigger\":\"If Event Happens\",\n",
       "      \"chainEventHappen\":\"17\"\n"},
      {"if does not happen", "         \"chainTrigger\":\"If Event does not happen\",\n",
       "      \"chainEventNotHappen\":\"17\"\n"},
      {"sometimes", "", "      \"chainEventHappen\":\"17\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.follow);
    Scene scene;
    std::string source = std::string(R"({"events":[{"trigger":"always","chained_event_id":17,)") +
                         "\"chained_event_follow\":\"" + c.follow + "\"}]}";
    // Type code 3 is the one written as "Chain". The frame is the same for each case, with the two
    // varying lines of the case put in between.
    EXPECT_EQ(general(scene, source, 3), std::string("{\n"
                                                     "   \"general\":{\"json Line Number\":\"1\",\n"
                                                     "      \"eventType\":\"Chain\",\n"
                                                     "      \"eventID\":\"0\",\n"
                                                     "      \"xy\":[-1,-1],\n"
                                                     "      \"control\":{\n") +
                                             c.chainTrigger +
                                             "         \"facing\":\"Any/All Side(s)\"\n"
                                             "      },\n" +
                                             c.link +
                                             "   }\n"
                                             "}");
  }
}

// The trigger word decides both the written "eventTrigger" and the member that its data ends up
// in: 4 becomes "quest" under a quest trigger, while "Gold Key" becomes "item" under an item
// trigger. A trigger without its data simply lacks that member.
TEST(EventHeaderTest, ReadsEachTriggerWithItsData) {
  struct Case {
    // Pasted into the event object as it stands, so the commas between members belong here, and
    // the data is a JSON number or string as the trigger needs.
    const char* members;  // inside the source event object
    // Directions follow the order and spacing of the written names, not those of the source:
    // "North, East, West" gives "North, West,  East" with two spaces before East. Those spaces are
    // part of the expected value, so do not tidy them.
    const char* control;  // the whole written "control"
    const char* report;   // the one report, or none
  };
  // Words and member names match by exact letter case. "Always" is reported as unknown and then
  // written like "always", with no "eventTrigger". Facing is read from "trigger_data" and the
  // other triggers use "trigger_Data", so a facing trigger with the latter is reported and falls
  // back to "Any/All Side(s)". A chance of 35 is written, but 100 is left out, as is an absent
  // one. Quest 0 is written, and so is "specialKey" 3, while "specialItem" -1 is not.
  const Case cases[] = {
      {R"("trigger":"always")", "\n\"control\":{\n   \"facing\":\"Any/All Side(s)\"\n}", nullptr},
      {R"("trigger":"day time")",
       "\n\"control\":{\n   \"eventTrigger\":\"Daytime\",\n   \"facing\":\"Any/All Side(s)\"\n}", nullptr},
      {R"("trigger":"party cannot see invisible")",
       "\n\"control\":{\n   \"eventTrigger\":\"Party cannot see invisible\",\n   \"facing\":\"Any/All "
       "Side(s)\"\n}",
       nullptr},
      {R"("trigger":"random percentage","trigger_Data":100)",
       "\n\"control\":{\n   \"eventTrigger\":\"Random Chance\",\n   \"facing\":\"Any/All Side(s)\"\n}",
       nullptr},
      {R"("trigger":"random percentage","trigger_Data":35)",
       "\n\"control\":{\n   \"eventTrigger\":\"Random Chance\",\n   \"chance\":\"35\",\n"
       "   \"facing\":\"Any/All Side(s)\"\n}",
       nullptr},
      {R"("trigger":"random percentage")",
       "\n\"control\":{\n   \"eventTrigger\":\"Random Chance\",\n   \"facing\":\"Any/All Side(s)\"\n}",
       nullptr},
      {R"("trigger":"special quest complete","trigger_Data":4)",
       "\n\"control\":{\n   \"eventTrigger\":\"Quest is complete\",\n   \"quest\":\"4\",\n"
       "   \"facing\":\"Any/All Side(s)\"\n}",
       nullptr},
      {R"("trigger":"special quest failed","trigger_Data":0)",
       "\n\"control\":{\n   \"eventTrigger\":\"Quest failed\",\n   \"quest\":\"0\",\n"
       "   \"facing\":\"Any/All Side(s)\"\n}",
       nullptr},
      {R"("trigger":"special quest in progress")",
       "\n\"control\":{\n   \"eventTrigger\":\"Quest in Progress\",\n   \"facing\":\"Any/All Side(s)\"\n}",
       nullptr},
      {R"("trigger":"party has special item","trigger_Data":"Gold Key")",
       "\n\"control\":{\n   \"eventTrigger\":\"Party has item\",\n   \"item\":\"Gold Key\",\n"
       "   \"facing\":\"Any/All Side(s)\"\n}",
       nullptr},
      {R"("trigger":"party does not have special item","trigger_Data":"Gold Key")",
       "\n\"control\":{\n   \"eventTrigger\":\"Party not have item\",\n   \"item\":\"Gold Key\",\n"
       "   \"facing\":\"Any/All Side(s)\"\n}",
       nullptr},
      {R"("trigger":"party has class","trigger_Data":"Fighter")",
       "\n\"control\":{\n   \"eventTrigger\":\"Specific Class in Party\",\n   \"class\":\"Fighter\",\n"
       "   \"facing\":\"Any/All Side(s)\"\n}",
       nullptr},
      {R"("trigger":"party has race","trigger_Data":"Elf")",
       "\n\"control\":{\n   \"eventTrigger\":\"Specific Race in Party\",\n   \"race\":\"Elf\",\n"
       "   \"facing\":\"Any/All Side(s)\"\n}",
       nullptr},
      {R"("trigger":"party has race")",
       "\n\"control\":{\n   \"eventTrigger\":\"Specific Race in Party\",\n   \"facing\":\"Any/All "
       "Side(s)\"\n}",
       nullptr},
      {R"("trigger":"facing direction","trigger_data":"North, East, South, West")",
       "\n\"control\":{\n   \"eventTrigger\":\"Facing dir, only when arrive\",\n   \"facing\":\"Any/All "
       "Side(s)\"\n}",
       nullptr},
      {R"("trigger":"facing direction","trigger_data":"East, West")",
       "\n\"control\":{\n   \"eventTrigger\":\"Facing dir, only when arrive\",\n   \"facing\":\"East,  "
       "West\"\n}",
       nullptr},
      {R"("trigger":"facing direction","trigger_data":"East, South")",
       "\n\"control\":{\n   \"eventTrigger\":\"Facing dir, only when arrive\",\n   \"facing\":\"South, "
       "East\"\n}",
       nullptr},
      {R"("trigger":"facing direction","trigger_data":"North, East, West")",
       "\n\"control\":{\n   \"eventTrigger\":\"Facing dir, only when arrive\",\n"
       "   \"facing\":\"North, West,  East\"\n}",
       nullptr},
      {R"("trigger":"facing direction","trigger_data":"East, South, West")",
       "\n\"control\":{\n   \"eventTrigger\":\"Facing dir, only when arrive\",\n"
       "   \"facing\":\"West,  South, East\"\n}",
       nullptr},
      {R"("trigger":"facing direction","trigger_Data":"North")",
       "\n\"control\":{\n   \"eventTrigger\":\"Facing dir, only when arrive\",\n   \"facing\":\"Any/All "
       "Side(s)\"\n}",
       "Unrecognized trigger facing direction"},
      {R"("trigger":"facing direction","trigger_data":"north")",
       "\n\"control\":{\n   \"eventTrigger\":\"Facing dir, only when arrive\",\n   \"facing\":\"Any/All "
       "Side(s)\"\n}",
       "Unrecognized trigger facing direction"},
      {R"("trigger":"Always")", "\n\"control\":{\n   \"facing\":\"Any/All Side(s)\"\n}",
       "Unknown event trigger type"},
      {R"("trigger":"party has spell","trigger_Data":"Sleep")",
       "\n\"control\":{\n   \"facing\":\"Any/All Side(s)\"\n}", "Unknown event trigger type"},
      {R"("do_only_once":"yes","trigger":"always")",
       "\n\"control\":{\n   \"onceOnly\":\"1\",\n   \"facing\":\"Any/All Side(s)\"\n}", nullptr},
      {R"("do_only_once":"0","trigger":"always","specialItem":-1,"specialKey":3)",
       "\n\"control\":{\n   \"facing\":\"Any/All Side(s)\",\n   \"specialKey\":\"3\"\n}", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    // Written text and reports build up in a scene, so the comparisons with whole texts need a new
    // one for each case.
    Scene scene;
    // This has to run before the two checks below, because it is the reading in here that fills
    // console and log.
    EXPECT_EQ(control(scene, c.members), c.control);
    // A null report means that the console must stay empty; otherwise it must hold exactly that
    // one report.
    EXPECT_EQ(scene.consoleText(), c.report ? reported(c.report, 1) : "");
    EXPECT_EQ(scene.logText(), c.report ? logged(c.report, 1) : "");
  }
}

// Some members depend on the trigger: race needs a race trigger, gender a gender trigger, and
// "partyXY" the trigger for the party's position. Baseclass, character and spell belong to no race
// trigger, yet they are written under one once they are set.
TEST(EventHeaderTest, WritesEachControlMemberOnlyUnderItsCondition) {
  struct Case {
    const char* name;
    EventControl control;
    const char* expected;
  };
  EventControl raceNotInParty;
  raceNotInParty.eventTrigger = kTriggerRaceNotInParty;
  raceNotInParty.race = "Dwarf";
  raceNotInParty.baseclass = "thief";
  raceNotInParty.character = "Bob";
  raceNotInParty.spell = "Sleep";
  // 15 is the last facing code with a text, "In Front Of"; the 16 used further down already has
  // none.
  raceNotInParty.facing = 15;
  EventControl raceOutsideRaceTrigger;
  // Race, gender and position are all set here under a class trigger, which writes none of them.
  // The three copies below keep race and position but switch the trigger, and in each only the
  // member that goes with the new trigger appears.
  raceOutsideRaceTrigger.eventTrigger = kTriggerClassInParty;
  raceOutsideRaceTrigger.race = "Elf";
  raceOutsideRaceTrigger.gender = 1;
  raceOutsideRaceTrigger.partyX = 4;
  raceOutsideRaceTrigger.partyY = 5;
  EventControl genderIn = raceOutsideRaceTrigger;
  genderIn.eventTrigger = kTriggerGenderInParty;
  EventControl genderNotIn = raceOutsideRaceTrigger;
  genderNotIn.eventTrigger = kTriggerGenderNotInParty;
  // Gender 0 is a value of its own, written as "Male", and does not mean unset; 1 is written as
  // "Female".
  genderNotIn.gender = 0;
  EventControl partyAt = raceOutsideRaceTrigger;
  partyAt.eventTrigger = kTriggerPartyAtXY;
  EventControl outOfTables;
  // All three codes are out of range together, because "facing" is present in the other cases of
  // this table and would otherwise keep the object from being empty.
  outOfTables.chainTrigger = 3;
  outOfTables.eventTrigger = 32;
  outOfTables.facing = 16;
  const Case cases[] = {
      {"race not in party", raceNotInParty,
       "\n\"control\":{\n   \"eventTrigger\":\"Specific Race not in Party\",\n   \"race\":\"Dwarf\",\n"
       "   \"baseclass\":\"thief\",\n   \"character\":\"Bob\",\n   \"spell\":\"Sleep\",\n"
       "   \"facing\":\"In Front Of\"\n}"},
      {"race outside the race triggers", raceOutsideRaceTrigger,
       "\n\"control\":{\n   \"eventTrigger\":\"Specific Class in Party\",\n   \"facing\":\"Any/All "
       "Side(s)\"\n}"},
      {"gender in party", genderIn,
       "\n\"control\":{\n   \"eventTrigger\":\"Gender in Party\",\n   \"gender\":\"Female\",\n"
       "   \"facing\":\"Any/All Side(s)\"\n}"},
      {"gender not in party", genderNotIn,
       "\n\"control\":{\n   \"eventTrigger\":\"Gender is not in Party\",\n   \"gender\":\"Male\",\n"
       "   \"facing\":\"Any/All Side(s)\"\n}"},
      {"party at x,y", partyAt,
       "\n\"control\":{\n   \"eventTrigger\":\"Party at x,y\",\n   \"facing\":\"Any/All Side(s)\",\n"
       "   \"partyXY\":[4,5]\n}"},
      // Codes beyond their tables leave their members out; "control" is then empty.
      {"codes outside the tables", outOfTables, "\n\"control\":{}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(written(c.control), c.expected);
  }
}

TEST(EventHeaderTest, AByteCodedScriptStopsTheConversion) {
  Scene scene;
  // The "zelkBinary" flag is what stops the reading: with "false", as in the next test, "zelkData"
  // is taken as plain text.
  json::Cursor event =
      scene.firstEvent(R"({"events":[{"trigger":"always","zelkBinary":"true","zelkData":"00"}]})");
  EventControl control;
  // EXPECT_THROW would check only the type, and the message matters here too, so the exception is
  // caught by hand. FAIL leaves the test if nothing is thrown, and an exception of another type
  // passes this handler and fails the test in the framework.
  try {
    readEventControl(event, control);
    FAIL() << "the conversion went on";
  } catch (const ConversionAbort& abort) {
    // The message is compared character by character, so a change to its wording has to be made in
    // both places.
    EXPECT_EQ(abort.message, "Not Implemetned 3abd");
  }
}

// The script comes out unchanged, and its place is before "facing".
TEST(EventHeaderTest, AScriptGivenAsTextIsWritten) {
  Scene scene;
  EXPECT_EQ(control(scene, R"("trigger":"always","zelkBinary":"false","zelkData":"if x then y")"),
            "\n\"control\":{\n   \"zelkData\":\"if x then y\",\n   \"facing\":\"Any/All Side(s)\"\n}");
}

}  // namespace
}  // namespace morv::events
