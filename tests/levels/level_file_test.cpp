/*
 * Runs the level conversion on small designs held in memory and compares the exact text it leaves
 * behind. Some tests call writeLevelInfo alone on a "config" object; the others pass a "levels"
 * array to convertLevels and read the files back from a scratch folder. Both routes share the
 * fixture's context, so a test can also look at what the conversion stored there: the entry point
 * records and the state of the current level. Console text and report log are compared as whole
 * strings, which pins the order of messages as well as their wording. A stop is seen as an
 * exception, and the text written before it is part of what is checked.
 */
#include "levels/level_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/abort.h"
#include "level_fixture.h"

namespace morv::levels {
namespace {

class LevelFileTest : public ::testing::Test, public LevelFixture {
 protected:
  // Converts the "levels" array of `design`.
  void convert(std::string design) {
    // The root cursor is kept and a copy enters the array, so convertLevels receives a cursor
    // already standing inside "levels".
    json::Cursor root = load(std::move(design));
    json::Cursor levels = root.copy();
    levels.enterArray("levels");
    convertLevels(context, levels);
  }
  // Runs writeLevelInfo without the rest of the level conversion. The entry points go into a
  // record that must already exist in the context, so a test whose config lists some adds that
  // record first.
  std::string levelInfo(std::string text) {
    json::Cursor config = configOf(load(std::move(text)));
    return written([&](json::Writer& out) { writeLevelInfo(context, config, out); });
  }
};

// The facing's first character is raised to upper case, the rest kept; each entry point stands on
// one line; an entry point without "id" has index 0, without "y" the row 0.
TEST_F(LevelFileTest, WritesTheLevelInfoWithItsEntryPointsOnOneLineEach) {
  // Stands in for the record convertLevels would have added. The number 9 occurs nowhere in the
  // design, so finding it again below shows that the points were added to this record and its
  // level was left alone.
  context.outputs.levelEntryPoints.push_back(LevelEntryPoints{9, {}});
  // The third entry point lacks "id" and "y" and has an empty facing, so raising the first
  // character must cope with a text that has none. Sizes and indices come out as quoted text,
  // while the pair under "xy" holds bare numbers.
  EXPECT_EQ(
      levelInfo(
          "{\"config\":{\"map_width\":4,\"map_height\":3,\"is_overland\":1,\"name\":\"Old \\\"Mine\\\"\",\n"
          "\"entry_points\":[\n"
          "{\"id\":1,\"facing\":\"west\",\"x\":3,\"y\":2},\n"
          "{\"id\":2,\"facing\":\"North\",\"x\":0,\"y\":1},\n"
          "{\"facing\":\"\",\"x\":1},\n"
          "{\"id\":4,\"facing\":\"east side\",\"x\":-1,\"y\":7}]}}"),
      R"({
   "levelInfo":{
      "width":"4",
      "height":"3",
      "overland":"1",
      "avStyle":"AnyView",
      "name":"Old \"Mine\"",
      "stepSound":"",
      "bumpSound":"",
      "backgroundSounds":{},
      "entryPoints":[
         {"index":"1","facing":"West","xy":[3,2]},
         {"index":"2","facing":"North","xy":[0,1]},
         {"index":"0","facing":"","xy":[1,0]},
         {"index":"4","facing":"East side","xy":[-1,7]}
      ]
   }
})");
  // Unlike the members of the config, an absent "id" or "y" of an entry point is not reported.
  EXPECT_EQ(console.capturedOut(), "");
  ASSERT_EQ(context.outputs.levelEntryPoints.size(), 1u);
  EXPECT_EQ(context.outputs.levelEntryPoints[0].level, 9);
  // The record keeps the order of the source, so index 0 stays between 2 and 4, and it holds the
  // facing as written to the file, not as read.
  const std::vector<std::pair<int32_t, std::string>> recorded = {
      {1, "West"}, {2, "North"}, {0, ""}, {4, "East side"}};
  // A fatal check, because the loop and the lines after it index into the points.
  ASSERT_EQ(context.outputs.levelEntryPoints[0].points.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i) {
    EXPECT_EQ(context.outputs.levelEntryPoints[0].points[i].index, recorded[i].first);
    EXPECT_EQ(context.outputs.levelEntryPoints[0].points[i].facing, recorded[i].second);
  }
  // Coordinates are stored without a range check: -1 and 7 lie outside this 4 x 3 map and still
  // arrive unchanged.
  EXPECT_EQ(context.outputs.levelEntryPoints[0].points[3].x, -1);
  EXPECT_EQ(context.outputs.levelEntryPoints[0].points[3].y, 7);
  // The size is also kept in the level state, where writeMapGrid takes it from later.
  EXPECT_EQ(context.level.width, 4);
  EXPECT_EQ(context.level.height, 3);
}

// A side of 100 is accepted; a side of 101 stops the conversion once both sides are written.
TEST_F(LevelFileTest, StopsOnAMapLargerThanOneHundred) {
  struct Case {
    int width;
    int height;
    std::string output;
  };
  // The complete text for the accepted size. An empty "entry_points" array is written as [] on the
  // same line.
  const std::string accepted = R"({
   "levelInfo":{
      "width":"100",
      "height":"100",
      "overland":"0",
      "avStyle":"AnyView",
      "name":"",
      "stepSound":"",
      "bumpSound":"",
      "backgroundSounds":{},
      "entryPoints":[]
   }
})";
  // Each rejected case exceeds the limit on one side, so a check of width or height alone would
  // fail here. Both texts end with the height and no line break, which places the stop after the
  // second side and before "overland".
  const Case cases[] = {
      {100, 100, accepted},
      {101, 1, "{\n   \"levelInfo\":{\n      \"width\":\"101\",\n      \"height\":\"1\""},
      {1, 101, "{\n   \"levelInfo\":{\n      \"width\":\"1\",\n      \"height\":\"101\""},
  };
  for (const Case& c : cases) {
    LevelFixture fixture;
    json::Cursor config = configOf(fixture.load("{\"config\":{\"map_width\":" + std::to_string(c.width) +
                                                ",\"map_height\":" + std::to_string(c.height) +
                                                ",\"is_overland\":0,\"name\":\"\",\"entry_points\":[]}}"));
    // written() cannot be used here, since an exception would lose its sink. With the sink outside
    // the try block, the partial text can still be read after the stop.
    OutputSink sink;
    json::Writer out(sink);
    out.openObject();
    try {
      writeLevelInfo(fixture.context, config, out);
      out.closeObject();
      // Reached when nothing was thrown. Both rejected cases have a width other than 100 (101 and
      // 1), so comparing the width is enough to flag a stop that did not happen.
      EXPECT_EQ(c.width, 100) << "no stop for " << c.width << " x " << c.height;
    } catch (const ConversionAbort& stop) {
      EXPECT_EQ(stop.message, "Map too large");
    }
    // Also guards the accepted case: if 100 x 100 stopped with the same message, the handler above
    // would pass, but the text would be cut short and differ here.
    EXPECT_EQ(sink.contents(), c.output) << c.width << " x " << c.height;
  }
}

TEST_F(LevelFileTest, ReportsTheAbsentMembersOfTheConfig) {
  // The record is needed even though the config lists no entry points, because its points are
  // looked at in the last line of the test.
  context.outputs.levelEntryPoints.push_back(LevelEntryPoints{1, {}});
  EXPECT_EQ(levelInfo("{\"config\":{\n}}"), R"({
   "levelInfo":{
      "width":"0",
      "height":"0",
      "overland":"0",
      "avStyle":"AnyView",
      "name":"",
      "stepSound":"",
      "bumpSound":"",
      "backgroundSounds":{},
      "entryPoints":[]
   }
})");
  // The reports follow the order of the lookups, not that of the output: "entry_points" comes
  // first although its array is written last. The line is 1, where the config's opening brace
  // stands, not 2, where it closes.
  std::string reports = missing("entry_points", 1) + missing("map_width", 1) + missing("map_height", 1) +
                        missing("is_overland", 1) + missing("name", 1);
  EXPECT_EQ(console.capturedOut(), reports);
  // The log receives the same reports as the console, with the line ends that crlf() gives them.
  EXPECT_EQ(reportLog.contents(), crlf(reports));
  EXPECT_TRUE(context.outputs.levelEntryPoints[0].points.empty());
}

// The file of a level ends inside "levelInfo" when its map is too large, and the levels after it
// are not converted.
TEST_F(LevelFileTest, LeavesTheFileOfATooLargeMapEndingAfterItsSize) {
  try {
    convert(
        "{\"levels\":[\n"
        "{\"id\":1,\"strings\":[],\"config\":{\"rest_events\":[],\"entry_points\":[],\"map_width\":101,"
        "\"map_height\":5}},\n"
        "{\"id\":2}]}");
    // Reached if convert() returns normally; without it a missing stop would go unnoticed until
    // the file is compared.
    ADD_FAILURE() << "no stop";
  } catch (const ConversionAbort& stop) {
    EXPECT_EQ(stop.message, "Map too large");
  }
  // What was written before the stop is on disk, with no closing braces added. The line number is
  // 2 because the level's own brace opens on the second line of the design.
  EXPECT_EQ(folder.read("Level001.txt"), R"({
   "comment MORV json line number = ":"2",
   "ConvertMORV version":"I am ConvertMORV version 1.0007",
   "level":"1",
   "levelInfo":{
      "width":"101",
      "height":"5")");
  EXPECT_FALSE(folder.exists("Level002.txt"));
  // This config has neither "is_overland" nor "name", yet neither is reported: the stop comes
  // before they are looked up.
  EXPECT_EQ(console.capturedOut(), "Converting level 1\n");
  // The record of the level is added before its size is checked, so it remains after the stop.
  ASSERT_EQ(context.outputs.levelEntryPoints.size(), 1u);
  EXPECT_EQ(context.outputs.levelEntryPoints[0].level, 1);
}

TEST_F(LevelFileTest, StopsWhenALevelFileCannotBeCreated) {
  // Nothing creates this subfolder of the scratch folder, so opening a file in it fails. The
  // message below names the file without its folder.
  run.inputs.outputFolder = folder.path() + "/missing/";
  try {
    convert("{\"levels\":[{\"id\":1}]}");
    ADD_FAILURE() << "no stop";
  } catch (const ConversionAbort& stop) {
    EXPECT_EQ(stop.message, "Cannot open output file 'Level001.txt'");
  }
  // The file is opened before "Converting level 1" is printed, so a failure to open leaves the
  // console empty.
  EXPECT_EQ(console.capturedOut(), "");
}

// "strings" and "rest_events" are not written, but each element is entered as an object.
TEST_F(LevelFileTest, StopsOnAStringOrRestEventThatIsNotAnObject) {
  // In both designs the first element is a proper object and the second is not, so the stop shows
  // that the conversion goes on past the first element. One design tests "strings", the other
  // "rest_events".
  const char* const designs[] = {
      "{\"levels\":[{\"id\":3,\"strings\":[{\"id\":1,\"string\":\"a\"},\"b\"],\"config\":{\"rest_events\":[]}"
      "}]}",
      "{\"levels\":[{\"id\":3,\"strings\":[],\"config\":{\"rest_events\":[{\"id\":1},2]}}]}",
  };
  for (const char* design : designs) {
    // Both designs use level number 3 and so the same file name. A fixture for each gives each its
    // own folder, and the file read below cannot be left over from the other design.
    LevelFixture fixture;
    json::Cursor root = fixture.load(design);
    json::Cursor levels = root.copy();
    levels.enterArray("levels");
    // This kind of stop is checked by its type alone; there is no message to compare as with
    // ConversionAbort.
    EXPECT_THROW(convertLevels(fixture.context, levels), SilentAbort) << design;
    // The text ends right after the level number, so both arrays are walked before "levelInfo" is
    // begun.
    EXPECT_EQ(fixture.folder.read("Level003.txt"), R"({
   "comment MORV json line number = ":"1",
   "ConvertMORV version":"I am ConvertMORV version 1.0007",
   "level":"3")")
        << design;
  }
}

// Two levels with one number write one file, the second level's; both entry point records stay.
TEST_F(LevelFileTest, RecordsTheEntryPointsOfEveryLevelInOrder) {
  convert(
      "{\"levels\":[\n"
      "{\"id\":5,\"config\":{\"entry_points\":[{\"id\":1,\"facing\":\"east\",\"x\":2,\"y\":3}]}},\n"
      "{\"id\":5,\"config\":{\"entry_points\":[{\"id\":1,\"facing\":\"west\",\"x\":4,\"y\":6}]}}]}");
  // Records are not merged by level number: two levels numbered 5 give two records, in the order
  // of the design.
  ASSERT_EQ(context.outputs.levelEntryPoints.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(context.outputs.levelEntryPoints[i].level, 5);
    ASSERT_EQ(context.outputs.levelEntryPoints[i].points.size(), 1u);
  }
  EXPECT_EQ(context.outputs.levelEntryPoints[0].points[0].facing, "East");
  EXPECT_EQ(context.outputs.levelEntryPoints[1].points[0].facing, "West");
  EXPECT_EQ(context.outputs.levelEntryPoints[1].points[0].x, 4);
  const std::string head = "{\n   \"comment MORV json line number = \":\"3\",\n";
  EXPECT_EQ(folder.read("Level005.txt").substr(0, head.size()), head);
  // The index is the level number minus one, 5 giving 4, and it keeps the value of the last level
  // converted.
  EXPECT_EQ(context.level.currentLevelIndex, 4);
}

// The whole file of a small level, from its header to its background sets. Its "specialKeys" and
// "events" come from the event dispatch.
TEST_F(LevelFileTest, WritesTheWholeFileOfALevel) {
  // One of the five slot names made from "stone" has a row here. The other four are reported on
  // the console and written as empty wall sets.
  run.inputs.artMap.add({"stone - slot 1", "wall_Stone.png", "door_Wood.png"});
  run.inputs.artMap.add({"sky.png", "bg_Sky.png"});
  convert(
      "{\"levels\":[\n"
      "{\"id\":7,\n"
      "\"config\":{\"map_width\":1,\"map_height\":1,\"is_overland\":0,\"name\":\"Cellar\",\n"
      "\"art_slots\":{\"treasure\":\"\",\"camp\":\"\",\"Wall_1\":\"stone\",\"backdrop_1\":\"sky.png\"},\n"
      "\"entry_points\":[{\"id\":1,\"facing\":\"south\",\"x\":0,\"y\":0}],\n"
      "\"rest_events\":[{\"id\":1,\"event_id\":0,\"encounter_percent_chance\":5,\"munute_interval\":30,"
      "\"resting_allowed\":1}],\n"
      "\"zones\":[{\"id\":1,\"name\":\"Cellar\"}],\n"
      "\"step_events\":[{\"id\":1,\"event_id\":2,\"num_steps\":3,\"enabled_zone_1\":1}]},\n"
      "\"strings\":[{\"id\":1,\"string\":\"Hello\"}],\n"
      "\"map_grid\":[{\"x\":0,\"y\":0,\"zone\":1,\"event_id\":2,\"backdrop\":\"sky.png\","
      "\"wall_north\":\"stone - slot 1\",\"wall_north_blockage\":\"Blocked\",\"wall_east_blockage\":\"Open\","
      "\"wall_south_blockage\":\"Open\",\"wall_west_blockage\":\"Open\"}],\n"
      "\"events\":[]}\n"
      "]}");
  // The expected sets are built for an array one level deep. In the file they stand inside
  // "levelData", one level deeper, which is why shifted() adds three blanks to each line below.
  std::vector<std::string> walls(16, wallSetText("", ""));
  walls[1] = wallSetText("wall_Stone.png", "door_Wood.png");
  std::vector<std::string> backgrounds(5, backgroundSetText(""));
  backgrounds[1] = backgroundSetText("bg_Sky.png");
  // Wall numbers in the cells are slot index plus one: "stone - slot 1" is slot 1 and gives 2. The
  // three sides without a name take the first empty slot, 6, and give 7.
  EXPECT_EQ(folder.read("Level007.txt"), R"({
   "comment MORV json line number = ":"2",
   "ConvertMORV version":"I am ConvertMORV version 1.0007",
   "level":"7",
   "levelInfo":{
      "width":"1",
      "height":"1",
      "overland":"0",
      "avStyle":"AnyView",
      "name":"Cellar",
      "stepSound":"",
      "bumpSound":"",
      "backgroundSounds":{},
      "entryPoints":[
         {"index":"1","facing":"South","xy":[0,0]}
      ]
   },
   "levelData":{
      "width":"1",
      "height":"1",
      "version":"???",
      "prevZone":"???",
      "map_grid":[
         {"comment MORV json line number = ":"10","xy":[0,0],
            "zone":"1","eventExists":"true","comment EventID = ":"2",
            "N":{"wall":"2","block":"Blocked","background":""},
            "E":{"wall":"7","block":"Open","background":""},
            "S":{"wall":"7","block":"Open","background":""},
            "W":{"wall":"7","block":"Open","background":""}
         }
      ],
      "zones":[
         {
            "id":"1",
            "zoneMsg":"",
            "zoneName":"Cellar",
            "summonedMonster":"",
            "addedTurningDifficulty":"0",
            "allowMap":"Area Mapping",
            "AllowMagic":"true",
            "AllowAutoDarken":"true",
            "indoorCombatArt":"combat_Dungeon.png",
            "outdoorCombatArt":"combat_Wilderness.png",
            "sounds":{
               "useNightMusic":"false",
               "startTime":"1800",
               "endTime":"600"
            },
            "restEvent":{
               "allowResting":"1",
               "restEvent":"0",
               "chance":"0",
               "everyMin":"0",
               "prevMinChecked":"0"
            }
         }
      ],
      "specialKeys":[
         "0",
         "0",
         "0",
         "0",
         "0",
         "0",
         "0",
         "0"
      ],
      "events":[],
      "avArt":"AreaViewZoneArt.png",
      "asl":[],
      "stepEvents":[
         {
            "id":"1",
            "event":"2",
            "steps":"3",
            "triggers":[1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]
         }
      ],
      "walls":[
)" + shifted(joined(walls), 3) + R"(
      ],
      "backgroundSets":[
)" + shifted(joined(backgrounds), 3) +
                                             R"(
      ]
   }
})");
  EXPECT_EQ(console.capturedOut(),
            "Converting level 7\n"
            "Cannot determine Art Mapping for stone - slot 2\n"
            "Cannot determine Art Mapping for stone - slot 3\n"
            "Cannot determine Art Mapping for stone - slot 4\n"
            "Cannot determine Art Mapping for stone - slot 5\n");
  // Missing art mappings go to the console but not to the report log.
  EXPECT_EQ(reportLog.contents(), "");
  EXPECT_EQ(context.level.currentLevelIndex, 6);
}

// A level holding nothing but its number: every member the conversion looks for is reported, in
// the order the conversion meets it, and every array of the file is empty, also for the first of
// two such levels. Its "specialKeys" and the reports of "events" come from the event dispatch.
TEST_F(LevelFileTest, ReportsEveryAbsentMemberOfABareLevelInOrder) {
  // Two equally bare levels, so that anything the first left behind would show in the reports of
  // the second.
  convert("{\"levels\":[\n{\"id\":1234},\n{\"id\":42}\n]}");
  std::string printed;
  std::string reports;
  for (int line : {2, 3}) {
    std::string level = std::string("Converting level ") + (line == 2 ? "1234" : "42") + "\n";
    // Names appear twice where two steps look for the same member, as with "map_width" for
    // "levelInfo" and again for "levelData". A missing "config" does not end the search: its
    // members are still looked for and reported with the level's own line.
    for (const char* name :
         {"config", "strings",     "rest_events", "entry_points", "map_width", "map_height", "is_overland",
          "name",   "map_width",   "map_height",  "map_grid",     "config",    "art_slots",  "treasure",
          "camp",   "is_overland", "zones",       "events",       "events",    "step_events"}) {
      level += missing(name, line);
      // Collected apart from the console text, because the "Converting level" lines do not reach
      // the log.
      reports += missing(name, line);
    }
    printed += level;
  }
  EXPECT_EQ(console.capturedOut(), printed);
  EXPECT_EQ(reportLog.contents(), crlf(reports));
  // Numbers are padded to three digits but not cut: 42 gives 042, while 1234 keeps its four
  // digits.
  EXPECT_TRUE(folder.exists("Level042.txt"));
  // The wall and background arrays keep their fixed lengths of 16 and 5 even here, filled with
  // empty sets.
  EXPECT_EQ(folder.read("Level1234.txt"), R"({
   "comment MORV json line number = ":"2",
   "ConvertMORV version":"I am ConvertMORV version 1.0007",
   "level":"1234",
   "levelInfo":{
      "width":"0",
      "height":"0",
      "overland":"0",
      "avStyle":"AnyView",
      "name":"",
      "stepSound":"",
      "bumpSound":"",
      "backgroundSounds":{},
      "entryPoints":[]
   },
   "levelData":{
      "width":"0",
      "height":"0",
      "version":"???",
      "prevZone":"???",
      "map_grid":[],
      "zones":[],
      "specialKeys":[
         "0",
         "0",
         "0",
         "0",
         "0",
         "0",
         "0",
         "0"
      ],
      "events":[],
      "avArt":"AreaViewZoneArt.png",
      "asl":[],
      "stepEvents":[],
      "walls":[
)" + shifted(joined(std::vector<std::string>(16, wallSetText("", ""))), 3) +
                                              R"(
      ],
      "backgroundSets":[
)" + shifted(joined(std::vector<std::string>(5, backgroundSetText(""))), 3) +
                                              R"(
      ]
   }
})");
}

}  // namespace
}  // namespace morv::levels
