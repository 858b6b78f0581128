/*
 * Tests how a level's source events are matched to converters and written. One group of tests
 * checks the dispatch table itself: its order, the event type of each row, its converters and the
 * exact lookup of a source type. The other loads a small JSON level into a fresh Scene, runs
 * writeEvents on it, mostly with a short table of stub converters, and compares the written text,
 * the reports and the level's next event id. The stubs show what the dispatch does by itself: it
 * opens and closes an object per event, hands over the cursors and the type, and checks that the
 * converter left them where they were.
 */
#include "events/dispatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/abort.h"
#include "event_fixture.h"
#include "events/dispatch_table.h"
#include "events/event_header.h"
#include "json/names.h"
#include "support/test_files.h"

namespace morv::events {
namespace {

using testing::logged;
using testing::reported;
using testing::Scene;

// Writes the events of the root object of `text` inside an enclosing object.
std::string events(Scene& scene, std::string text, std::span<const DispatchRow> table = dispatchTable()) {
  json::Cursor level = scene.load(std::move(text));
  // writeEvents writes members ("specialKeys", then "events") and no object of its own, so the
  // caller must have one open. When writeEvents throws, the closing call is not reached; the tests
  // that expect a stop therefore call writeEvents themselves.
  scene.out.openObject();
  writeEvents(scene.context, level, scene.out, table);
  scene.out.closeObject();
  return scene.written();
}

// Eight "0" texts that come before "events" in the written level, even when the source has no
// events. The text ends with a comma because "events" follows it.
const std::string kSpecialKeys =
    "   \"specialKeys\":[\n"
    "      \"0\",\n      \"0\",\n      \"0\",\n      \"0\",\n"
    "      \"0\",\n      \"0\",\n      \"0\",\n      \"0\"\n"
    "   ],\n";

// The check the table is built with: a table out of order or with a text twice is refused, in
// byte order (capitals before small letters), which is the order findDispatchRow searches in.
TEST(DispatchTableTest, SortedOnceRefusesATableOutOfOrderOrWithATextTwice) {
  // The rows differ in their text alone, so nothing but the text can change the answer of
  // sortedOnce.
  auto row = [](std::string_view sourceType) { return DispatchRow{sourceType, EventType::kCamp, nullptr}; };
  struct Case {
    const char* what;
    std::vector<DispatchRow> rows;
    bool sorted;
  };
  // Byte order puts "Who Tries" before "camp" because 'W' (0x57) is less than 'c' (0x63), and a
  // text before a longer one that starts with it. Equal neighbours fail too: the order must be
  // strictly rising.
  const Case cases[] = {
      {"no row", {}, true},
      {"one row", {row("Camp")}, true},
      {"sorted", {row("Camp"), row("Chain"), row("Combat")}, true},
      {"capitals first", {row("Who Tries"), row("camp")}, true},
      {"a prefix first", {row("Combat"), row("Combat Treasure")}, true},
      {"two rows swapped", {row("Camp"), row("Combat"), row("Chain")}, false},
      {"the last row first", {row("Who Tries"), row("Add NPC"), row("Camp")}, false},
      {"small letters first", {row("camp"), row("Who Tries")}, false},
      {"a text twice", {row("Camp"), row("Chain"), row("Chain")}, false},
      {"a longer text first", {row("Combat Treasure"), row("Combat")}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(sortedOnce(c.rows), c.sorted) << c.what;
  // The real table has to pass the same check; a row added in the wrong place fails here.
  EXPECT_TRUE(sortedOnce(dispatchTable()));
}

// Each source type with the "eventType" its converter writes; the four types that write no
// "general" or stop the run have no event type.
TEST(DispatchTableTest, HoldsEverySourceTypeWithItsEventType) {
  // The pairs stand in the table's own order, since the vectors are compared element by element: a
  // new row needs its pair at the same sorted place. Several source types may share an event type,
  // as "Stairs", "Teleporter" and "Transfer Module" do.
  const std::vector<std::pair<std::string_view, std::string_view>> expected = {
      {"Add NPC", "Add NPC"},
      {"Camp", "Camp"},
      {"Chain", "Chain"},
      {"Combat", "Combat"},
      {"Combat Treasure", "Combat Treasure"},
      {"Damage", "Damage"},
      {"Encounter", "Encounter"},
      {"Enter Password", "Enter Password"},
      {"Gain Experience", "Gain Experience"},
      {"Give Treasure", "Give Treasure"},
      {"Guided Tour", "Guided Tour"},
      {"HealParty", "Heal Party"},
      {"Journal", "Add To Journal"},
      {"Monster", ""},
      {"NPC Says", "NPC Says"},
      {"Null", ""},
      {"Pass Time", "Pass Time"},
      {"Pick One Combat", "Combat"},
      {"Quest Stage", "Quest Stage"},
      {"Question Button", "Question Button"},
      {"Question List", "Question List"},
      {"Question Yes No", "Question Yes/No"},
      {"Random", "Random Event"},
      {"Remove NPC", "Remove NPC"},
      {"Rest", ""},
      {"Shop", "Shop"},
      {"Small Town", "Small Town"},
      {"Sounds", "Sounds"},
      {"Special Items", "Special Item"},
      {"Stairs", "Transfer Module"},
      {"TakePartyItems", "Take Party Items"},
      {"Tavern", "Tavern"},
      {"Tavern Tales", "Tavern Tales (Obsolete)"},
      {"Teleporter", "Transfer Module"},
      {"Temple", "Temple"},
      {"Text Statement", "Text Statement"},
      {"Tour", ""},
      {"Training Hall", "Training Hall"},
      {"Transfer Module", "Transfer Module"},
      {"Utilities", "Utilities"},
      {"Vault", "Vault"},
      {"Who Pays", "Who Pays"},
      {"Who Tries", "Who Tries"},
  };
  std::vector<std::pair<std::string_view, std::string_view>> rows;
  for (const DispatchRow& row : dispatchTable()) {
    // The type's number is the index of its name: "Teleporter" has 32, and the name there is
    // "Transfer Module". kNoEvent has no name to look up and is shown as the empty text.
    std::string_view eventType =
        row.type == EventType::kNoEvent ? "" : names::kEventType.at(static_cast<size_t>(row.type));
    rows.emplace_back(row.sourceType, eventType);
  }
  EXPECT_EQ(rows, expected);
}

// The sample design and the fuzz seed of every event type show each row at work: each holds an
// event of every source type but the two that stop the run, so a row added without its events
// there fails here.
TEST(DispatchTableTest, TheSampleAndTheSeedHoldAnEventOfEverySourceType) {
  for (const char* design : {"examples/sample/design.json", "fuzz/corpus/every_event_type.json"}) {
    SCOPED_TRACE(design);
    Scene scene;
    json::Cursor root = scene.load(morv::testing::readFile(std::string(MORV_SOURCE_DIR "/") + design));
    // This scan only collects types, so a member it does not find need not be reported.
    root.setQuiet();
    // The set holds its own strings, gathered over all levels of the design. The transparent
    // std::less<> lets contains() take a row's string_view without building a string.
    std::set<std::string, std::less<>> types;
    // A design whose "levels" cannot be walked ends the test here instead of listing every type as
    // absent.
    ASSERT_TRUE(root.walkArray("levels", [&](json::Cursor& level) {
      level.walkArray("events", [&](json::Cursor& event) { types.emplace(event.text("type")); });
    }));
    // Collecting the absent types first lets one failure name them all. "Monster" and "Rest" have
    // no event type either, but they do not stop the run and so must be present.
    std::vector<std::string_view> without;
    for (const DispatchRow& row : dispatchTable()) {
      if (row.sourceType != "Null" && row.sourceType != "Tour" && !types.contains(row.sourceType))
        without.push_back(row.sourceType);
    }
    EXPECT_EQ(without, std::vector<std::string_view>{});
  }
}

TEST(DispatchTableTest, EverySourceTypeHasItsConverter) {
  // A row with a null converter compiles, as the rows of the order test show, so the table's
  // definition alone does not rule one out.
  for (const DispatchRow& row : dispatchTable()) EXPECT_NE(row.convert, nullptr) << row.sourceType;
}

TEST(DispatchTableTest, FindsTypesExactly) {
  struct Case {
    std::string_view type;
    int32_t code;  // -2: no row
  };
  // The codes pin the numbers of EventType as well as the lookup. "Question Yes/No" is a written
  // event type, not a source type, so it has no row. The empty text sorts before the first row and
  // "Zzz" after the last, which tries the search at both ends.
  const Case cases[] = {{"Add NPC", 1},
                        {"Who Tries", 36},
                        {"Teleporter", 32},
                        {"Question Yes No", 19},
                        {"Question Yes/No", -2},
                        {"combat", -2},
                        {"Combat ", -2},
                        {"", -2},
                        {"Zzz", -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const DispatchRow* row = findDispatchRow(dispatchTable(), c.type);
    EXPECT_EQ(row == nullptr ? -2 : static_cast<int32_t>(row->type), c.code);
  }
}

// Known types whose converter writes nothing leave an empty object; others are reported with the line of the
// event's opening brace, an absent "type" as the empty text.
void writesNothing(Context&, json::Cursor&, json::Cursor&, json::Writer&, EventType) {}

// Like the real table, a table given to writeEvents must be in byte order for the lookup to work.
constexpr DispatchRow kSilentRows[] = {
    {"Camp", EventType::kCamp, writesNothing},
    {"Teleporter", EventType::kTransferModule, writesNothing},
};

TEST(DispatchTest, WritesOneObjectPerSourceEvent) {
  Scene scene;
  EXPECT_EQ(events(scene, R"({"events":[
{"id":3,"type":"Teleporter","details":{}},
{"id":9,"type":"Question Yes/No","details":{}},
{"id":5,"details":{}}
]})",
                   kSilentRows),
            "{\n" + kSpecialKeys +
                "   \"events\":[\n"
                "      {},\n"
                "      {},\n"
                "      {}\n"
                "   ]\n"
                "}");
  // The largest id, 9, belongs to the event of unknown type: ids count whether or not the event
  // can be converted, so 9 + 1 = 10.
  EXPECT_EQ(scene.context.level.nextEventId, 10);
  EXPECT_EQ(scene.consoleText(),
            reported("Unknown event type 'Question Yes/No'", 3) + reported("Unknown event type ''", 4));
  EXPECT_EQ(scene.logText(),
            logged("Unknown event type 'Question Yes/No'", 3) + logged("Unknown event type ''", 4));
}

TEST(DispatchTest, ALevelWithoutEventsIsReportedTwiceAndGetsAnEmptyArray) {
  Scene scene;
  // A leftover value shows that the number is worked out anew for each level. The result is 1:
  // neither 40 is kept nor the id 4 under "events2" counted, since the key must match in full.
  scene.context.level.nextEventId = 40;  // left by the level before
  EXPECT_EQ(events(scene, "{\n\"events2\":[{\"id\":4}]}"), "{\n" + kSpecialKeys + "   \"events\":[]\n}");
  EXPECT_EQ(scene.context.level.nextEventId, 1);
  EXPECT_EQ(scene.consoleText(),
            reported("Cannot find data named events", 1) + reported("Cannot find data named events", 1));
  EXPECT_EQ(scene.logText(),
            logged("Cannot find data named events", 1) + logged("Cannot find data named events", 1));
}

TEST(DispatchTest, AnEventWithoutDetailsIsReported) {
  Scene scene;
  EXPECT_EQ(events(scene, "{\"events\":[\n{\"id\":1,\"type\":\"Camp\"}]}", kSilentRows),
            "{\n" + kSpecialKeys + "   \"events\":[\n      {}\n   ]\n}");
  // The report has the line of the event's opening brace, and the event still gets its object.
  EXPECT_EQ(scene.consoleText(), reported("Cannot find data named details", 2));
}

TEST(DispatchTest, AnEventThatIsNotAnObjectStopsTheRunBeforeAnythingIsWritten) {
  Scene scene;
  // The bad element comes after a good one, so the empty output shows that the elements are
  // checked before the first is written. No enclosing object is opened here, as its brace would be
  // in the output too.
  json::Cursor level = scene.load(R"({"events":[{"id":1,"type":"Camp","details":{}}, 5]})");
  EXPECT_THROW(writeEvents(scene.context, level, scene.out), SilentAbort);
  EXPECT_EQ(scene.written(), "");
}

// A converter as later ones are written: the header through the event cursor, its own members
// through the details cursor, "general" and then "particular".
void noteConverter(Context& context, json::Cursor& event, json::Cursor& details, json::Writer& out,
                   EventType type) {
  // The header is read completely before "general" is written from it. The type passed in comes
  // from the table row, which is how "Pick One Combat" is written as "Combat".
  EventHeader header;
  readEventHeader(context, event, type, header);
  std::string note;
  details.textOrEmpty("note", note);
  writeGeneral(context, out, header);
  // The dispatch has already opened the event's object, so the converter adds members to it and
  // must close each object it opens itself.
  out.openObject("particular");
  out.text("note", note);
  out.closeObject();
}

TEST(DispatchTest, HandsTheConverterTheEventTheDetailsAndTheTypeCode) {
  constexpr DispatchRow kTable[] = {
      {"Combat", EventType::kCombat, noteConverter},
      {"Pick One Combat", EventType::kCombat, noteConverter},
  };
  Scene scene;
  // The map holds event 8 in its last cell, which gives that event the place [1,1]. Event 2 is in
  // no cell and gets [-1,-1].
  scene.setMap(2, 2, {{0, 0}, {0, 8}});
  // The second event has its "note" beside "details" instead of inside it, so the details cursor
  // does not find it and the written note is empty.
  EXPECT_EQ(events(scene, R"({"events":[
{"id":8,"type":"Pick One Combat","trigger":"always","details":{"note":"first"}},
{"id":2,"type":"Combat","trigger":"always","note":"on the event","details":{}}
]})",
                   kTable),
            "{\n" + kSpecialKeys +
                "   \"events\":[\n"
                "      {\n"
                "         \"general\":{\"json Line Number\":\"2\",\n"
                "            \"eventType\":\"Combat\",\n"
                "            \"eventID\":\"8\",\n"
                "            \"xy\":[1,1],\n"
                "            \"control\":{\n"
                "               \"facing\":\"Any/All Side(s)\"\n"
                "            }\n"
                "         },\n"
                "         \"particular\":{\n"
                "            \"note\":\"first\"\n"
                "         }\n"
                "      },\n"
                "      {\n"
                "         \"general\":{\"json Line Number\":\"3\",\n"
                "            \"eventType\":\"Combat\",\n"
                "            \"eventID\":\"2\",\n"
                "            \"xy\":[-1,-1],\n"
                "            \"control\":{\n"
                "               \"facing\":\"Any/All Side(s)\"\n"
                "            }\n"
                "         },\n"
                "         \"particular\":{\n"
                "            \"note\":\"\"\n"
                "         }\n"
                "      }\n"
                "   ]\n"
                "}");
  // The details cursor is not quiet: its missing member is reported with the line of "details".
  EXPECT_EQ(scene.consoleText(), reported("Cannot find data named note", 3));
  // The largest id is on the first event, not the last: 8 + 1 = 9.
  EXPECT_EQ(scene.context.level.nextEventId, 9);
}

// A converter that enters something and does not leave it would make every later event of the level
// be read or written in the wrong place: the run stops instead.
TEST(DispatchTest, AConverterThatLeavesACursorOrTheWriterDeeperStopsTheRun) {
  struct Case {
    const char* what;
    EventConverter convert;
  };
  // Each converter unbalances one thing only. The last case errs the other way: it leaves an
  // object it did not enter, so the cursor ends higher instead of deeper, and that must stop the
  // run as well.
  const Case cases[] = {
      {"event cursor", [](Context&, json::Cursor& event, json::Cursor&, json::Writer&,
                          EventType) { event.enterObject("details"); }},
      {"details cursor", [](Context&, json::Cursor&, json::Cursor& details, json::Writer&,
                            EventType) { details.enterObject("inner"); }},
      {"writer", [](Context&, json::Cursor&, json::Cursor&, json::Writer& out,
                    EventType) { out.openObject("left open"); }},
      {"left once too often",
       [](Context&, json::Cursor& event, json::Cursor&, json::Writer&, EventType) { event.leave(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DispatchRow table[] = {{"Camp", EventType::kCamp, c.convert}};
    Scene scene;
    // "details" and "inner" are both present so that the cases that enter them really end one
    // level deeper.
    json::Cursor level = scene.load(R"({"events":[{"type":"Camp","details":{"inner":{}}}]})");
    // The message is compared as well as the stop, so the exception is caught here. A case that
    // does not throw adds a failure and the loop goes on to the next.
    try {
      writeEvents(scene.context, level, scene.out, table);
      ADD_FAILURE() << "the run went on";
    } catch (const ConversionAbort& stop) {
      EXPECT_EQ(stop.message, "Import Internal Error");
    }
  }
}

TEST(DispatchTest, NextEventIdIsOneMoreThanTheLargestIdAndAtLeastOne) {
  struct Case {
    const char* events;
    int32_t next;
  };
  // The results fit a number that starts at 1 and becomes id + 1 whenever an id is not below it.
  // For 3, 9, 5 it goes 1, 4, 10 and stays 10, as 5 is below 10; -4 and 0 never reach 1 and change
  // nothing.
  const Case cases[] = {
      {R"([{"id":3},{"id":9},{"id":5}])", 10},
      {"[]", 1},
      {R"([{"id":-4},{}])", 1},
      {R"([{"id":0}])", 1},
      {R"([{"id":1}])", 2},
      // id + 1 wraps at 32 bits, so the largest id gives the smallest number and a later id wins.
      {R"([{"id":2147483647},{"id":6}])", 7},
      {R"([{"id":2147483647}])", std::numeric_limits<int32_t>::min()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.events);
    Scene scene;
    EXPECT_EQ(computeNextEventId(scene.load(std::string("{\"events\":") + c.events + "}")), c.next);
    // An event without an "id", as in the third case, is passed over without a report.
    EXPECT_EQ(scene.consoleText(), "");
  }
}

TEST(DispatchTest, TakingAnEventIdRaisesNextEventId) {
  LevelState level;
  level.nextEventId = 10;
  // The current number is handed out first and raised afterwards: 10, then 11, with 12 left for
  // the next event.
  EXPECT_EQ(level.takeEventId(), 10);
  EXPECT_EQ(level.takeEventId(), 11);
  EXPECT_EQ(level.nextEventId, 12);
  // The largest number is still handed out, and the raise then wraps to the smallest. That wrap
  // has to be kept without a plain signed addition, whose overflow is undefined in C++.
  level.nextEventId = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(level.takeEventId(), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(level.nextEventId, std::numeric_limits<int32_t>::min());
}

}  // namespace
}  // namespace morv::events
