/*
 * Converts a design's "global" object into GlobalData.txt and checks the text, the reports of
 * absent members and the stop when the file cannot be created. The start position needs more than
 * the design: the design names a level and an entry point, and the coordinates and facing come
 * from levelEntryPoints in the run's outputs, which must be filled before the conversion. Small
 * helpers build the repeated JSON elements of the expected text. The file is compared as text with
 * bare LF line ends, while the report log has CR LF.
 */
#include "design/global_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/abort.h"
#include "core/context.h"
#include "core/output.h"
#include "driver/run_state.h"
#include "json/cursor.h"
#include "json/document.h"
#include "support/reports.h"
#include "support/stage_run.h"
#include "support/test_files.h"

namespace morv::design {
namespace {

// GoogleTest makes a new fixture object for each TEST_F, so entry points, console output and
// reports do not carry over from one test to the next.
class GlobalDataTest : public ::testing::Test, public testing::StageRun {
 protected:
  // Converts the "global" object of `design` and gives GlobalData.txt.
  std::string convert(std::string design) {
    // The cursor must stand inside "global" before the conversion starts. If that throws, the file
    // is not read and the exception reaches the test.
    json::Cursor global = load(std::move(design));
    global.enterObject("global");
    convertGlobalData(context, global);
    return folder.read("GlobalData.txt");
  }

  // Appends, so the order of the calls is the order of the search. That matters because the last
  // match wins.
  void addLevel(int32_t level, std::vector<EntryPoint> points) {
    context.outputs.levelEntryPoints.push_back(LevelEntryPoints{level, std::move(points)});
  }
};

// Gives the first `count` lines without the line end of the last one: for "a\nb\nc" and 2, `end`
// goes 0, 1, 3 and the result is "a\nb". With fewer line ends than asked for, `end` becomes npos
// and substr returns the whole text. The search starts at byte 1, so the text must not begin with
// a line end.
std::string firstLines(const std::string& text, int count) {
  size_t end = 0;
  for (int i = 0; i < count && end != std::string::npos; ++i) end = text.find('\n', end + 1);
  return text.substr(0, end);
}

using testing::missing;

// One element of "specialItems" or "specialKeys", which share this layout. There is no comma after
// the brace, as joined() puts the commas in. The name is not escaped, so it must need no escaping.
std::string special(const std::string& name, int id) {
  return "      {\n"
         "         \"name\":\"" +
         name + "\",\n         \"id\":\"" + std::to_string(id) +
         "\",\n"
         "         \"stage\":\"0\",\n"
         "         \"examineEvent\":\"0\",\n"
         "         \"examineLabel\":\"EXAMINE\",\n"
         "         \"canBeDropped\":\"1\"\n"
         "      }";
}

std::string quest(int id) {
  // Ids are padded to three digits, so 7 gives "quest_007". That takes 10 bytes with the closing
  // NUL, well within the buffer, and snprintf would cut a longer name rather than write past it.
  char name[16];
  std::snprintf(name, sizeof name, "quest_%03d", id);
  return std::string("      {\n         \"name\":\"") + name + "\",\n         \"id\":\"" +
         std::to_string(id) +
         "\",\n"
         "         \"state\":\"Not Started\",\n"
         "         \"stage\":\"0\"\n"
         "      }";
}

// Puts a comma and line end between elements but none after the last. An empty list gives an empty
// string.
std::string joined(const std::vector<std::string>& elements) {
  std::string out;
  for (size_t i = 0; i < elements.size(); ++i) out += (i == 0 ? "" : ",\n") + elements[i];
  return out;
}

TEST_F(GlobalDataTest, WritesEveryMemberInOrder) {
  // A decoy: the entry point index is right but the level is not the start level 2. Level 2 has a
  // decoy of its own with index 0, so only {1, "East", 5, 7} fits and gives [5,7] with facing 1.
  addLevel(1, {{1, "East", 9, 9}});
  addLevel(2, {{0, "South", 1, 1}, {1, "East", 5, 7}});
  // After C++ unescaping the name holds \" in the JSON, and the file must show the quotes escaped
  // again. The start values are plain numbers here and quoted strings in the file.
  std::string design =
      "{\"global\":{\n"
      "\"design_name\":\"Sample \\\"Quest\\\"\",\"start_level\":2,\"start_entrypoint\":1,\n"
      "\"start_experience\":1500,\"start_platinum\":20,\"start_gem\":3,\"start_jewelry\":1,\n";
  std::vector<std::string> items;
  // Item 5 is left out of the design but still expected in the file, with an empty name and id 5,
  // so the list keeps its twelve places.
  for (int n = 1; n <= 12; ++n) {
    std::string name = n == 5 ? "" : "Item " + std::to_string(n);
    // The extra zero keeps the number at three digits: special_item_009, then special_item_010.
    if (n != 5)
      design +=
          "\"special_item_0" + std::string(n < 10 ? "0" : "") + std::to_string(n) + "\":\"" + name + "\",\n";
    items.push_back(special(name, n));
  }
  std::vector<std::string> keys;
  for (int n = 1; n <= 8; ++n) {
    design += "\"special_key_00" + std::to_string(n) + "\":\"Key " + std::to_string(n) + "\",\n";
    keys.push_back(special("Key " + std::to_string(n), n));
  }
  // The quest list does not come from the design: 44 numbered quests are expected whatever this
  // member says.
  design += "\"quest_001\":\"Ignored\"}}";
  std::vector<std::string> quests;
  for (int n = 1; n <= 44; ++n) quests.push_back(quest(n));

  // Start values, items and keys follow the design, and "defaultLevel" repeats the start level 2.
  // The rest of the text stays the same for any design, apart from the position and facing found
  // among the entry points. The file ends at the closing brace, with no line end after it.
  EXPECT_EQ(convert(design), R"({
   "version":"0.914",
   "designName":"Sample \"Quest\"",
   "startLevel":"2",
   "startXY":[5,7],
   "startFacing":"1",
   "startTime":"800",
   "startExp":"1500",
   "startExpType":"0",
   "startPlatinum":"20",
   "startGem":"3",
   "startJewelry":"1",
   "specialItems":[
)" + joined(items) + R"(
   ],
   "specialKeys":[
)" + joined(keys) + R"(
   ],
   "quests":[
)" + joined(quests) + R"(
   ],
   "dungeonTimeDelta":"1",
   "dungeonSearchDelta":"10",
   "wildernessTimeDelta":"720",
   "wildernessSearchDelta":"1080",
   "autoDaken":"0",
   "autoAarkenAmount":"256",
   "startDarken":"0",
   "endDarken":"0",
   "minPCs":"1",
   "maxPartySize":"6",
   "maxPCs":"12",
   "allowCharCreate":"1",
   "mapArt":"AreaViewArt.png",
   "logFont":[16,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,-68,2,0,0,0,0,0,0,0,0,3,2,83,89,83,84,69,77,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],
   "IconBgArt":"iconBackground.png",
   "BackgroundArt":"",
   "CreditsBgArt":"Credits.png",
   "smallPics":[],
   "iconPics":[],
   "titleScreenData":{
      "timeout":"0",
      "titles":[]
   },
   "hBarVPArt":{
      "picType":[],
      "name":"border_Horizontal.png"
   },
   "vBarVPArt":{
      "picType":[],
      "name":"border_Vertical.png"
   },
   "frameVPArt":{
      "picType":[],
      "name":"border_Viewport.png"
   },
   "vBarCombArt":{
      "picType":[],
      "name":"border_Vertical.png"
   },
   "hBarCombArt":{
      "picType":[],
      "name":"border_Horizontal.png"
   },
   "combatWallArt":{
      "picType":[],
      "name":"cw_defcw.png"
   },
   "combatCursorArt":{
      "picType":[],
      "name":"cursor_Combat.png"
   },
   "combatDeathIcon":{
      "picType":[],
      "name":"cursor_CombatDying.png"
   },
   "combatPetrifidIcon":{
      "picType":[],
      "name":"cursor_CombatPetrified.png"
   },
   "combatDeathArt":{
      "picType":[],
      "name":"cursor_CombatDeath.png"
   },
   "cursorArt":{
      "picType":[TransBufferDib],
      "filename":"cursor_Arrows.png",
      "timeDelay":"0",
      "numFrame":"15",
      "width":"32",
      "height":"32",
      "flags":"4",
      "maxLoops":"1",
      "style":"0",
      "allowCentering":"true",
      "useAlpha":"false",
      "alpha":"0"
   },
   "charHit":"",
   "charMiss":"",
   "partyBump":"sound_Bump.wav",
   "partyStep":"sound_Step.wav",
   "deathMusic":"",
   "introMusic":{},
   "campMusic":{},
   "specialObjects":[],
   "specialObjects":[],
   "quests":[],
   "characterList":[],
   "weight":"10",
   "highestRate":"1000",
   "hrType":"ItemType04",
   "defType":"ItemType01",
   "gems":{
      "minValue":"1",
      "maxValue":"100",
      "names":"Gem"
   },
   "jewels":{
      "minValue":"10",
      "maxValue":"1000",
      "names":"Jewelry"
   },
   "coins":[
      {"name":"Platinum","rate":"1.000000","isBase":"1"},
      {"name":"Electrum","rate":"10.000000","isBase":"1"},
      {"name":"Gold","rate":"5.000000","isBase":"1"},
      {"name":"Silver","rate":"100.000000","isBase":"1"},
      {"name":"Copper","rate":"1000.000000","isBase":"1"},
      {"name":"","rate":"0.000000","isBase":"0"},
      {"name":"","rate":"0.000000","isBase":"0"},
      {"name":"","rate":"0.000000","isBase":"0"},
      {"name":"","rate":"0.000000","isBase":"0"},
      {"name":"","rate":"0.000000","isBase":"0"}
   ],
   "defaultLevel":"2",
   "data":[
      {
         "name":"NOVICE",
         "modifyHD":"1",
         "modifyQty":"1",
         "modifyMonsterExp":"1",
         "modifyAllExp":"1",
         "hdAmount":"-20",
         "qtyAmount":"-50",
         "mExpAmount":"-30",
         "aExpAmount":"-10"
      },
      {
         "name":"SQUIRE",
         "modifyHD":"1",
         "modifyQty":"1",
         "modifyMonsterExp":"1",
         "modifyAllExp":"1",
         "hdAmount":"-10",
         "qtyAmount":"-25",
         "mExpAmount":"-15",
         "aExpAmount":"-5"
      },
      {
         "name":"VETERAN",
         "modifyHD":"0",
         "modifyQty":"0",
         "modifyMonsterExp":"0",
         "modifyAllExp":"0",
         "hdAmount":"0",
         "qtyAmount":"0",
         "mExpAmount":"0",
         "aExpAmount":"0"
      },
      {
         "name":"ADEPT",
         "modifyHD":"1",
         "modifyQty":"1",
         "modifyMonsterExp":"1",
         "modifyAllExp":"1",
         "hdAmount":"10",
         "qtyAmount":"25",
         "mExpAmount":"15",
         "aExpAmount":"5"
      },
      {
         "name":"CHAMPION",
         "modifyHD":"1",
         "modifyQty":"1",
         "modifyMonsterExp":"1",
         "modifyAllExp":"1",
         "hdAmount":"20",
         "qtyAmount":"50",
         "mExpAmount":"30",
         "aExpAmount":"10"
      }
   ]
})");
  // The line reported is the one where "global" opens, although its members stand on later lines.
  // The design has just one quest member, yet no quest is reported, so an absent quest is not an
  // error.
  EXPECT_EQ(console.capturedOut(), missing("special_item_005", 1));
  EXPECT_EQ(reportLog.contents(),
            "Cannot find data named special_item_005\r\n   Error occurred at line number 1\r\n\r\n");
}

// The last entry point of the start level with the start entry point's index gives the position;
// a facing that is not one of the four compass names keeps the facing found before it.
TEST_F(GlobalDataTest, FindsTheStartPositionAmongTheLevelsEntryPoints) {
  // `levels` becomes the run's whole entry point list; `xy` and `facing` are the pieces of text
  // expected in the file.
  struct Case {
    const char* title;
    std::vector<LevelEntryPoints> levels;
    const char* xy;
    const char* facing;
  };
  // The design asks for level 2 and entry point 1. Without a match, position and facing stay 0. In
  // the "Up" case the first point sets [1,2] and facing 3, then the second replaces the position
  // but not the facing. "NORTH" has no facing before it to keep, so it leaves 0.
  const std::vector<Case> cases = {
      {"found", {{2, {{1, "East", 5, 7}}}}, "[5,7]", "1"},
      {"no level with the start level's number", {{1, {{1, "East", 5, 7}}}}, "[0,0]", "0"},
      {"no entry point with the start index", {{2, {{0, "East", 5, 7}, {2, "East", 6, 8}}}}, "[0,0]", "0"},
      {"the last match wins, over levels",
       {{2, {{1, "South", 1, 2}}}, {2, {{1, "West", 3, 4}}}},
       "[3,4]",
       "3"},
      {"an unknown facing keeps the one before", {{2, {{1, "West", 1, 2}, {1, "Up", 3, 4}}}}, "[3,4]", "3"},
      {"facings are compared exactly", {{2, {{1, "NORTH", 3, 4}}}}, "[3,4]", "0"},
  };
  for (const Case& c : cases) {
    // Each case gets its own console, folder and run, so nothing is left from the case before. The
    // local `run` hides the fixture's member, which is why run.context is passed below. The
    // console is declared first because the run and the document are both built on it and it must
    // outlive them.
    Console quietConsole;
    testing::ScratchDir dir;
    RunState run(quietConsole);
    run.inputs.outputFolder = dir.path() + "/";
    run.outputs.levelEntryPoints = c.levels;
    json::Document doc("{\"global\":{\"design_name\":\"D\",\"start_level\":2,\"start_entrypoint\":1}}",
                       quietConsole);
    // The document is parsed before the cursor is rewound and enters "global", and it must stay
    // alive as long as the cursor is used.
    doc.parse();
    json::Cursor global(doc, nullptr);
    global.rewind();
    global.enterObject("global");
    convertGlobalData(run.context, global);
    // Six lines reach just to "startFacing", the last one the entry points decide. The members
    // this short design lacks are reported to the quiet console, which the test does not look at.
    EXPECT_EQ(firstLines(dir.read("GlobalData.txt"), 6), std::string(R"({
   "version":"0.914",
   "designName":"D",
   "startLevel":"2",
   "startXY":)") + c.xy + ",\n   \"startFacing\":\"" + c.facing +
                                                             "\",")
        << c.title;
  }
}

// Every member is looked for in the order the file is written, "start_level" a second time for
// "defaultLevel"; absent ones read as 0 or empty.
TEST_F(GlobalDataTest, ReportsEveryAbsentMemberInTheOrderItIsWritten) {
  // An absent start level and start entry point both read as 0, so this point matches and gives
  // [4,4] with facing 3. Absent members thus still lead to a real look-up.
  addLevel(0, {{0, "West", 4, 4}});
  std::string file = convert("{\n\"global\":{\n}}");
  std::string reports;
  for (const char* name : {"design_name", "start_level", "start_entrypoint", "start_experience",
                           "start_platinum", "start_gem", "start_jewelry"}) {
    reports += missing(name, 2);
  }
  for (int n = 1; n <= 12; ++n) {
    reports += missing("special_item_0" + std::string(n < 10 ? "0" : "") + std::to_string(n), 2);
  }
  for (int n = 1; n <= 8; ++n) reports += missing("special_key_00" + std::to_string(n), 2);
  reports += missing("start_level", 2);
  // The exact comparison checks the order and also that nothing else is reported: 7 single
  // members, 12 items, 8 keys and the second "start_level" make 28 reports.
  EXPECT_EQ(console.capturedOut(), reports);
  // The fifteenth line lies inside the first special item and shows that an absent item still gets
  // an element, with an empty name.
  EXPECT_EQ(firstLines(file, 15), R"({
   "version":"0.914",
   "designName":"",
   "startLevel":"0",
   "startXY":[4,4],
   "startFacing":"3",
   "startTime":"800",
   "startExp":"0",
   "startExpType":"0",
   "startPlatinum":"0",
   "startGem":"0",
   "startJewelry":"0",
   "specialItems":[
      {
         "name":"",)");
  // "defaultLevel" comes far behind the lines compared above, so it is searched for on its own.
  EXPECT_NE(file.find("   \"defaultLevel\":\"0\",\n"), std::string::npos);
}

// Here a file that cannot be created ends the run with a ConversionAbort, whereas Classes.txt in
// the same case costs only a message.
TEST_F(GlobalDataTest, StopsWhenTheFileCannotBeCreated) {
  // Nothing creates this folder, so opening a file in it fails.
  run.inputs.outputFolder = folder.path() + "/missing/";
  try {
    convert("{\"global\":{}}");
    ADD_FAILURE() << "no stop";
  } catch (const ConversionAbort& stop) {
    // The message names the file alone, without its folder.
    EXPECT_EQ(stop.message, "Cannot open output file 'GlobalData.txt'");
  }
  // "global" is empty, so a member looked for before the file was opened would have left a report
  // here. Opening the file has to stay the first step.
  EXPECT_EQ(console.capturedOut(), "");
}

}  // namespace
}  // namespace morv::design
