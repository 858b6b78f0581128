#include "levels/art_sets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_fixture.h"

namespace morv::levels {
namespace {

class ArtSetsTest : public ::testing::Test, public LevelFixture {};

// A row gives the wall in field 1 and the door in field 2; fields the row lacks are empty; a slot
// name without a row is named on the console; empty slots and "none" look nothing up.
TEST_F(ArtSetsTest, WritesSixteenWallSetsMappedThroughTheArtMap) {
  run.inputs.artMap.add({"stone - slot 1", "wall_Stone.png", "door_Wood.png", "extra.png"});
  run.inputs.artMap.add({"stone - slot 2", "wall_Moss.png"});
  run.inputs.artMap.add({"stone - slot 3"});
  run.inputs.artMap.add({"stone - slot 1", "wall_Later.png", "door_Later.png"});
  run.inputs.artMap.add({"none", "wall_None.png"});
  context.level.wallSlots = {"none",           "stone - slot 1", "stone - slot 2",
                             "stone - slot 3", "stone - slot 4", "stone - slot 5"};
  context.level.wallSlots[11] = "brick - slot 1";

  std::vector<std::string> sets = {wallSetText("", ""), wallSetText("wall_Stone.png", "door_Wood.png"),
                                   wallSetText("wall_Moss.png", ""), wallSetText("", "")};
  sets.resize(16, wallSetText("", ""));
  EXPECT_EQ(written([&](json::Writer& out) { writeWallSets(context, out); }),
            "{\n   \"walls\":[\n" + joined(sets) + "\n   ]\n}");
  EXPECT_EQ(console.capturedOut(),
            "Cannot determine Art Mapping for stone - slot 4\n"
            "Cannot determine Art Mapping for stone - slot 5\n"
            "Cannot determine Art Mapping for brick - slot 1\n");
}

// Slot 0 is always empty; a mapped name gives field 1 of its row; an unmapped name is its own file,
// named on the console unless its last four characters are ".png".
TEST_F(ArtSetsTest, WritesFiveBackgroundSetsMappedThroughTheArtMap) {
  run.inputs.artMap.add({"sky", "bg_Sky.png", "bg_SkyNight.png"});
  run.inputs.artMap.add({"lonely"});
  struct Case {
    std::string slot;
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {"sky", "bg_Sky.png", ""},
      {"lonely", "", ""},
      {"cave.png", "cave.png", ""},
      {"cave.PNG", "cave.PNG", "Cannot map background named 'cave.PNG' to a graphic file\n"},
      {"png", "png", "Cannot map background named 'png' to a graphic file\n"},
      {".png", ".png", ""},
      {"none", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    LevelFixture fixture;
    fixture.run.inputs.artMap = run.inputs.artMap;
    fixture.context.level.backdropSlots = {"none", c.slot, "", "", ""};
    std::vector<std::string> sets(5, backgroundSetText(""));
    sets[1] = backgroundSetText(c.file);
    EXPECT_EQ(written([&](json::Writer& out) { writeBackgroundSets(fixture.context, out); }),
              "{\n   \"backgroundSets\":[\n" + joined(sets) + "\n   ]\n}")
        << c.slot;
    EXPECT_EQ(fixture.console.capturedOut(), c.message) << c.slot;
  }
}

// On an overland level slot 1 holds the map backdrop, written as it stands unless the art map
// knows it.
TEST_F(ArtSetsTest, WritesTheOverlandBackdropUnlessTheArtMapKnowsIt) {
  context.level.backdropSlots = {"none", "bigpic_Map.png", "dusk", "", ""};
  std::vector<std::string> sets = {backgroundSetText(""), backgroundSetText("bigpic_Map.png"),
                                   backgroundSetText("dusk"), backgroundSetText(""), backgroundSetText("")};
  EXPECT_EQ(written([&](json::Writer& out) { writeBackgroundSets(context, out); }),
            "{\n   \"backgroundSets\":[\n" + joined(sets) + "\n   ]\n}");
  EXPECT_EQ(console.capturedOut(), "Cannot map background named 'dusk' to a graphic file\n");
}

}  // namespace
}  // namespace morv::levels
