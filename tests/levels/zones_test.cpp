/*
 * Checks how a level's zones and step events are turned from design JSON into the converter's
 * indented output. Each test loads a small design text, takes a cursor on its "config" object and
 * hands it to writeZones or writeStepEvents, then compares the whole output. Most tests also
 * compare what reached the console and the report log, because missing data shows up there and not
 * in the output. GoogleTest builds a new fixture for each test, but calls within one test share
 * its console and log, so their messages add up in call order.
 */
#include "levels/zones.h"

#include <gtest/gtest.h>

#include <string>

#include "core/abort.h"
#include "level_fixture.h"

namespace morv::levels {
namespace {

// The level context, run inputs, console and report log come from LevelFixture. A test must set
// the art map and the level's art names before it calls zones(), since writeZones is given the
// context during that call.
class ZonesTest : public ::testing::Test, public LevelFixture {
 protected:
  std::string zones(std::string text) {
    json::Cursor config = configOf(load(std::move(text)));
    return written([&](json::Writer& out) { writeZones(context, config, out); });
  }
  // Unlike writeZones, writeStepEvents is not given the level context, so the design text alone is
  // the test's input.
  std::string stepEvents(std::string text) {
    json::Cursor config = configOf(load(std::move(text)));
    return written([&](json::Writer& out) { writeStepEvents(config, out); });
  }
};

// The camp picture is mapped through the art map and the treasure picture is not found there, so
// its message comes once for every zone. An empty zone name becomes "Zone" and the id.
TEST_F(ZonesTest, WritesZonesWithTheLevelsCampAndTreasurePictures) {
  // Only "campfire" gets an entry. "chest" is left out on purpose, so that one run covers both a
  // mapped name and one that is written unchanged as the filename.
  run.inputs.artMap.add({"campfire", "camp_Fire.png"});
  context.level.campArt = "campfire";
  context.level.treasureArt = "chest";
  // The numeric id 3 must come out as the string "3", and the quotes inside the message must be
  // escaped again. The second zone has no "message" and gets an empty zoneMsg.
  EXPECT_EQ(zones("{\"config\":{\"zones\":[{\"id\":3,\"name\":\"\",\"message\":\"Cold \\\"here\\\"\"},"
                  "{\"id\":4,\"name\":\"Hall\"}]}}"),
            R"({
   "zones":[
      {
         "id":"3",
         "zoneMsg":"Cold \"here\"",
         "zoneName":"Zone 3",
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
         "campArt":{
            "picType":[SmallPicDib],
            "filename":"camp_Fire.png",
            "timeDelay":"0",
            "numFrame":"0",
            "width":"0",
            "height":"0",
            "flags":"4",
            "maxLoops":"1",
            "style":"0",
            "allowCentering":"true",
            "useAlpha":"false",
            "alpha":"0"
         },
         "treasurePicture":{
            "picType":[SmallPicDib],
            "filename":"chest",
            "timeDelay":"0",
            "numFrame":"0",
            "width":"0",
            "height":"0",
            "flags":"4",
            "maxLoops":"1",
            "style":"0",
            "allowCentering":"true",
            "useAlpha":"false",
            "alpha":"0"
         },
         "restEvent":{
            "allowResting":"1",
            "restEvent":"0",
            "chance":"0",
            "everyMin":"0",
            "prevMinChecked":"0"
         }
      },
      {
         "id":"4",
         "zoneMsg":"",
         "zoneName":"Hall",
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
         "campArt":{
            "picType":[SmallPicDib],
            "filename":"camp_Fire.png",
            "timeDelay":"0",
            "numFrame":"0",
            "width":"0",
            "height":"0",
            "flags":"4",
            "maxLoops":"1",
            "style":"0",
            "allowCentering":"true",
            "useAlpha":"false",
            "alpha":"0"
         },
         "treasurePicture":{
            "picType":[SmallPicDib],
            "filename":"chest",
            "timeDelay":"0",
            "numFrame":"0",
            "width":"0",
            "height":"0",
            "flags":"4",
            "maxLoops":"1",
            "style":"0",
            "allowCentering":"true",
            "useAlpha":"false",
            "alpha":"0"
         },
         "restEvent":{
            "allowResting":"1",
            "restEvent":"0",
            "chance":"0",
            "everyMin":"0",
            "prevMinChecked":"0"
         }
      }
   ]
})");
  // Two zones give two lines for "chest" and none for "campfire", which was found.
  EXPECT_EQ(console.capturedOut(),
            "Unable to map graphic for picture 'chest'\nUnable to map graphic for picture 'chest'\n");
  // The unmapped picture is told on the console only; it is not a report with a design line.
  EXPECT_EQ(reportLog.contents(), "");
}

// Without camp and treasure art names neither picture is written; a zone without "id" is zone 0.
TEST_F(ZonesTest, LeavesThePicturesOutWhenTheLevelHasNone) {
  EXPECT_EQ(zones("{\"config\":{\"zones\":[{}]}}"), R"({
   "zones":[
      {
         "id":"0",
         "zoneMsg":"",
         "zoneName":"Zone 0",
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
   ]
})");
  // The zone lacks its id, name and message, yet nothing is reported: defaults are filled in
  // silently, unlike for an absent "zones" array.
  EXPECT_EQ(console.capturedOut(), "");
}

// Trigger keys count from 1 and the output list from 0: enabled_zone_2 sets index 1 and
// enabled_zone_16 sets index 15, the last. enabled_zone_17 falls outside the list and is ignored,
// and the text "yes" counts as 0. "12x" is copied as it stands, not parsed as a number. An empty
// event gives empty strings, where a zone without an id gets "0".
TEST_F(ZonesTest, WritesStepEventsWithSixteenZoneTriggers) {
  EXPECT_EQ(stepEvents("{\"config\":{\"step_events\":[\n"
                       "{\"id\":2,\"event_id\":7,\"num_steps\":\"12x\",\"enabled_zone_2\":1,"
                       "\"enabled_zone_16\":1,\"enabled_zone_17\":1,\"enabled_zone_3\":\"yes\"},\n"
                       "{}]}}"),
            R"({
   "stepEvents":[
      {
         "id":"2",
         "event":"7",
         "steps":"12x",
         "triggers":[0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,1]
      },
      {
         "id":"",
         "event":"",
         "steps":"",
         "triggers":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]
      }
   ]
})");
  EXPECT_EQ(console.capturedOut(), "");
  EXPECT_EQ(reportLog.contents(), "");
}

TEST_F(ZonesTest, ReportsAbsentArraysAndWritesThemEmpty) {
  EXPECT_EQ(zones("{\n\"config\":{\n}}"), "{\n   \"zones\":[]\n}");
  EXPECT_EQ(stepEvents("{\n\"config\":{\n}}"), "{\n   \"stepEvents\":[]\n}");
  // The order follows the two calls above, as both write to the same console and log.
  std::string reports = missing("zones", 2) + missing("step_events", 2);
  EXPECT_EQ(console.capturedOut(), reports);
  EXPECT_EQ(reportLog.contents(), crlf(reports));
}

// An element that is not an object stops the run before anything of it is written.
TEST_F(ZonesTest, StopsOnAnElementThatIsNotAnObject) {
  // The bad element stands between two good ones, to show that the first is written in full and
  // the third is never reached.
  json::Cursor config = configOf(load("{\"config\":{\"step_events\":[{\"id\":1},5,{\"id\":3}]}}"));
  // The sink is held here, not in the written() helper, so that the partial output can still be
  // read after the exception.
  OutputSink sink;
  json::Writer out(sink);
  // The array is written as a member, so an enclosing object has to be open first.
  out.openObject();
  EXPECT_THROW(writeStepEvents(config, out), SilentAbort);
  // The text ends right after the first event's brace: no comma for the element 5, and the array
  // and outer object stay open.
  EXPECT_EQ(sink.contents(), R"({
   "stepEvents":[
      {
         "id":"1",
         "event":"",
         "steps":"",
         "triggers":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]
      })");
}

}  // namespace
}  // namespace morv::levels
