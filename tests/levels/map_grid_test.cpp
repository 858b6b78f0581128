/*
 * Reads a level's map out of design JSON into the level state of a context, writes that state as
 * "map_grid", and checks the text, the slots, the console and the report log. A text is loaded,
 * its config entered and the map size stored; then readMapGrid fills slots and cells, and
 * writeMapGrid prints from the level state alone. That state outlives the call, so several tests
 * inspect it afterwards. The last test compares the grid's text with one built by plain Writer
 * calls.
 */
#include "levels/map_grid.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "core/abort.h"
#include "level_fixture.h"

namespace morv::levels {
namespace {

class MapGridTest : public ::testing::Test, public LevelFixture {
 protected:
  // Reads the map of `text` (the root standing for the level element) with the map size of its
  // config, as the level info records it, and gives "map_grid".
  static std::string convert(LevelFixture& fixture, std::string text) {
    json::Cursor level = fixture.load(std::move(text));
    json::Cursor config = configOf(level);
    // A quiet copy reads the size, so an absent map_width or map_height is not reported, while
    // config itself goes on to readMapGrid and still reports what it misses.
    json::Cursor size = config.copy();
    size.setQuiet();
    // The size must be stored before the grid is written: writeMapGrid is given only the level
    // state, and with neither width nor height in the config it writes an empty array.
    fixture.context.level.width = size.integer("map_width");
    fixture.context.level.height = size.integer("map_height");
    readMapGrid(fixture.context, level, config);
    return written([&](json::Writer& out) { writeMapGrid(fixture.context.level, out); });
  }
  std::string convert(std::string text) { return convert(*this, std::move(text)); }
};

// Rows outer, columns inner; cells the source does not list keep their initial state; a cell
// remembers the line of its own opening brace; an empty wall name takes the first empty slot.
TEST_F(MapGridTest, WritesTheCellsOfAThreeByTwoMapRowByRow) {
  std::string text =
      "{\"config\":{\"map_width\":3,\"map_height\":2,\"is_overland\":0,\n"
      "\"art_slots\":{\"treasure\":\"\",\"camp\":\"\",\"Wall_1\":\"stone\",\"Wall_2\":\"none\"}},\n"
      "\"map_grid\":[\n"
      "{\"x\":2,\"y\":1,\"zone\":4,\"event_id\":12,\"wall_north\":\"stone - slot 2\","
      "\"wall_north_blockage\":\"Secret\"},\n"
      "{\"x\":0,\"y\":0,\"zone\":1,\"wall_east\":\"stone - slot 1\",\"wall_east_blockage\":\"Blocked "
      "Secret\"},\n"
      "{\"x\":1,\"y\":0,\"wall_south\":\"stone - slot 5\",\"wall_south_blockage\":\"Locked Key 8\","
      "\"wall_west_blockage\":\"open\"}\n"
      "]}";
  EXPECT_EQ(convert(text), R"({
   "map_grid":[
      {"comment MORV json line number = ":"5","xy":[0,0],
         "zone":"1","eventExists":"false",
         "N":{"wall":"7","block":"????","background":""},
         "E":{"wall":"2","block":"False Door","background":""},
         "S":{"wall":"7","block":"????","background":""},
         "W":{"wall":"7","block":"????","background":""}
      },
      {"comment MORV json line number = ":"6","xy":[1,0],
         "zone":"0","eventExists":"false",
         "N":{"wall":"7","block":"????","background":""},
         "E":{"wall":"7","block":"????","background":""},
         "S":{"wall":"6","block":"Locked, Key 8","background":""},
         "W":{"wall":"7","block":"????","background":""}
      },
      {"comment MORV json line number = ":"0","xy":[0,0],
         "zone":"0","eventExists":"false",
         "N":{"wall":"0","block":"","background":""},
         "E":{"wall":"0","block":"","background":""},
         "S":{"wall":"0","block":"","background":""},
         "W":{"wall":"0","block":"","background":""}
      },
      {"comment MORV json line number = ":"0","xy":[0,0],
         "zone":"0","eventExists":"false",
         "N":{"wall":"0","block":"","background":""},
         "E":{"wall":"0","block":"","background":""},
         "S":{"wall":"0","block":"","background":""},
         "W":{"wall":"0","block":"","background":""}
      },
      {"comment MORV json line number = ":"0","xy":[0,0],
         "zone":"0","eventExists":"false",
         "N":{"wall":"0","block":"","background":""},
         "E":{"wall":"0","block":"","background":""},
         "S":{"wall":"0","block":"","background":""},
         "W":{"wall":"0","block":"","background":""}
      },
      {"comment MORV json line number = ":"4","xy":[2,1],
         "zone":"4","eventExists":"true","comment EventID = ":"12",
         "N":{"wall":"3","block":"Open, Secret","background":""},
         "E":{"wall":"7","block":"????","background":""},
         "S":{"wall":"7","block":"????","background":""},
         "W":{"wall":"7","block":"????","background":""}
      }
   ]
})");
  // Members a listed cell lacks, such as a wall name or the zone, are neither printed nor logged.
  EXPECT_EQ(console.capturedOut(), "");
  EXPECT_EQ(reportLog.contents(), "");
}

TEST_F(MapGridTest, TranslatesBlockagesExactlyAndCaseSensitively) {
  struct Case {
    std::string_view source;
    std::string_view target;
  };
  const Case cases[] = {
      {"Open", "Open"},
      {"Blocked", "Blocked"},
      {"Secret", "Open, Secret"},
      {"Locked", "Locked"},
      {"Locked Secret", "Locked, Secret"},
      {"Wizard Locked", "Locked, Wizard"},
      {"Wizard Locked Secret", "Locked, Wizard, Secret"},
      {"Locked Key 1", "Locked, Key 1"},
      {"Locked Key 8", "Locked, Key 8"},
      {"Blocked Secret", "False Door"},
      {"Locked Key 9", "????"},
      {"blocked", "????"},
      {"Open ", "????"},
      {"", "????"},
  };
  for (const Case& c : cases) EXPECT_EQ(translateBlockage(c.source), c.target) << c.source;
}

// Each wall set fills five slots named after it; "none" or an absent set leaves its slots empty.
// Backdrop slots take their names unless "none"; an overland level always has the map backdrop.
TEST_F(MapGridTest, BuildsTheWallAndBackdropSlotsOfTheLevel) {
  // The returned text is dropped; the checks look at what stays in context.level. Set n takes
  // slots 5 * (n - 1) + 1 to 5 * n, so Wall_3 lands in 11 to 15 even though Wall_2 is "none".
  convert(
      "{\"config\":{\"is_overland\":1,\"art_slots\":{\"treasure\":\"chest\",\"camp\":\"fire\","
      "\"Wall_1\":\"stone\",\"Wall_2\":\"none\",\"Wall_3\":\"brick\","
      "\"backdrop_1\":\"sky.png\",\"backdrop_2\":\"none\",\"backdrop_4\":\"cave\"}}}");
  const std::array<std::string, 16> walls = {"none",
                                             "stone - slot 1",
                                             "stone - slot 2",
                                             "stone - slot 3",
                                             "stone - slot 4",
                                             "stone - slot 5",
                                             "",
                                             "",
                                             "",
                                             "",
                                             "",
                                             "brick - slot 1",
                                             "brick - slot 2",
                                             "brick - slot 3",
                                             "brick - slot 4",
                                             "brick - slot 5"};
  // On this overland level the map backdrop replaces the given backdrop_1, "sky.png", in slot 1;
  // "none" and the absent backdrop_3 both leave an empty slot.
  const std::array<std::string, 5> backdrops = {"none", "bigpic_Map.png", "", "", "cave"};
  EXPECT_EQ(context.level.wallSlots, walls);
  EXPECT_EQ(context.level.backdropSlots, backdrops);
  EXPECT_EQ(context.level.treasureArt, "chest");
  EXPECT_EQ(context.level.campArt, "fire");
}

TEST_F(MapGridTest, FindsTheFirstWallSlotOfAName) {
  struct Case {
    const char* wallSets;
    std::string_view name;
    int32_t slot;
    std::string message;
  };
  // Slot 0 is both the place of "none" and the result for a name not found, so only the message
  // tells them apart. With Wall_1 alone the first empty slot is 6, with Wall_2 alone it is 1.
  // Three sets take all 1 + 3 * 5 = 16 slots, and then an empty name finds nothing.
  const Case cases[] = {
      {"\"Wall_1\":\"stone\",\"Wall_2\":\"none\"", "none", 0, ""},
      {"\"Wall_1\":\"stone\",\"Wall_2\":\"none\"", "stone - slot 3", 3, ""},
      {"\"Wall_1\":\"stone\",\"Wall_2\":\"none\"", "", 6, ""},
      {"\"Wall_1\":\"stone\",\"Wall_2\":\"none\"", "Stone - slot 1", 0,
       "Cannot determine wall graphic mapping for Stone - slot 1\n"},
      {"\"Wall_2\":\"stone\"", "", 1, ""},
      {"\"Wall_1\":\"a\",\"Wall_2\":\"b\",\"Wall_3\":\"c\"", "c - slot 5", 15, ""},
      {"\"Wall_1\":\"a\",\"Wall_2\":\"b\",\"Wall_3\":\"c\"", "", 0,
       "Cannot determine wall graphic mapping for \n"},
  };
  for (const Case& c : cases) {
    LevelFixture fixture;
    json::Cursor level = fixture.load(std::string("{\"config\":{\"art_slots\":{") + c.wallSets + "}}}");
    json::Cursor config = configOf(level);
    readMapGrid(fixture.context, level, config);
    // A console of its own keeps the reports readMapGrid makes about absent members out of the
    // compared text.
    Console messages;
    EXPECT_EQ(wallSlotIndex(messages, fixture.context.level.wallSlots, c.name), c.slot)
        << c.wallSets << c.name;
    EXPECT_EQ(messages.capturedOut(), c.message) << c.wallSets << c.name;
  }
}

// The eastern neighbour of (0, 0) shows it a blocked west side, so (0, 0) is marked; (1, 0) sees an
// open east side of (0, 0) and stays unmarked.
TEST_F(MapGridTest, MarksOverlandCellsWithAClosedNeighbour) {
  const std::string grid =
      "\"art_slots\":{\"treasure\":\"\",\"camp\":\"\"}},\n"
      "\"map_grid\":[\n"
      "{\"x\":0,\"y\":0,\"wall_east_blockage\":\"Open\"},\n"
      "{\"x\":1,\"y\":0,\"wall_west_blockage\":\"Blocked\"}]}";
  // (1, 0) is the last column: (2, 0) lies beyond the width of 2 and does not count as a closed
  // neighbour. The mark "1" appears as the cell's backdrop and as the background of its four
  // sides.
  EXPECT_EQ(convert("{\"config\":{\"map_width\":2,\"map_height\":1,\"is_overland\":1,\n" + grid), R"({
   "map_grid":[
      {"comment MORV json line number = ":"4","xy":[0,0],"backdrop":"1",
         "zone":"0","eventExists":"false",
         "N":{"wall":"2","block":"????","background":"1"},
         "E":{"wall":"2","block":"Open","background":"1"},
         "S":{"wall":"2","block":"????","background":"1"},
         "W":{"wall":"2","block":"????","background":"1"}
      },
      {"comment MORV json line number = ":"5","xy":[1,0],
         "zone":"0","eventExists":"false",
         "N":{"wall":"2","block":"????","background":""},
         "E":{"wall":"2","block":"????","background":""},
         "S":{"wall":"2","block":"????","background":""},
         "W":{"wall":"2","block":"Blocked","background":""}
      }
   ]
})");

  // The same cells on a level that is not overland: the blocked side is kept, but nothing is
  // marked.
  LevelFixture plain;
  EXPECT_EQ(convert(plain, "{\"config\":{\"map_width\":2,\"map_height\":1,\"is_overland\":0,\n" + grid), R"({
   "map_grid":[
      {"comment MORV json line number = ":"4","xy":[0,0],
         "zone":"0","eventExists":"false",
         "N":{"wall":"2","block":"????","background":""},
         "E":{"wall":"2","block":"Open","background":""},
         "S":{"wall":"2","block":"????","background":""},
         "W":{"wall":"2","block":"????","background":""}
      },
      {"comment MORV json line number = ":"5","xy":[1,0],
         "zone":"0","eventExists":"false",
         "N":{"wall":"2","block":"????","background":""},
         "E":{"wall":"2","block":"????","background":""},
         "S":{"wall":"2","block":"????","background":""},
         "W":{"wall":"2","block":"Blocked","background":""}
      }
   ]
})");
}

// The bound is the grid's 100 x 100, whatever the level's map size.
TEST_F(MapGridTest, StopsOnACellOutsideTheGrid) {
  struct Case {
    const char* cell;
    bool inside;
  };
  // Valid coordinates are 0 to 99 on each axis. (99, 99) passes though the map is 1 x 1, and -1
  // and 100 are tried on both axes.
  const Case cases[] = {
      {"\"x\":99,\"y\":99", true},  {"\"x\":0,\"y\":0", true},   {"\"x\":100,\"y\":0", false},
      {"\"x\":0,\"y\":100", false}, {"\"x\":-1,\"y\":5", false}, {"\"x\":5,\"y\":-1", false},
  };
  for (const Case& c : cases) {
    // A fresh fixture for each case, so that a read stopped halfway leaves nothing behind for the
    // next.
    LevelFixture fixture;
    json::Cursor level =
        fixture.load(std::string("{\"config\":{\"map_width\":1,\"map_height\":1,\"art_slots\":{}},"
                                 "\"map_grid\":[{") +
                     c.cell + ",\"zone\":2}]}");
    json::Cursor config = configOf(level);
    if (c.inside) {
      EXPECT_NO_THROW(readMapGrid(fixture.context, level, config)) << c.cell;
    } else {
      try {
        readMapGrid(fixture.context, level, config);
        ADD_FAILURE() << c.cell << " was accepted";
      } catch (const ConversionAbort& stop) {
        EXPECT_EQ(stop.message, "Cell outside map boundaries") << c.cell;
      }
    }
  }
}

TEST_F(MapGridTest, NamesCellBackdropsThatAreNotAmongTheSlots) {
  // The cells carry no x or y, which neither stops the reading nor is reported. "sky.png" is
  // backdrop slot 2 and "none" slot 0; empty and absent names stay silent. "Sky.png" differs in
  // case and is named like an unknown one, on the console only.
  convert(
      "{\"config\":{\"is_overland\":0,\"art_slots\":{\"treasure\":\"\",\"camp\":\"\",\"backdrop_2\":\"sky."
      "png\"}},"
      "\"map_grid\":[{\"backdrop\":\"sky.png\"},{\"backdrop\":\"none\"},{\"backdrop\":\"mud\"},{\"backdrop\":"
      "\"\"},"
      "{},{\"backdrop\":\"Sky.png\"}]}");
  EXPECT_EQ(console.capturedOut(), "Cannot map backdrop name 'mud'\nCannot map backdrop name 'Sky.png'\n");
  EXPECT_EQ(reportLog.contents(), "");
}

TEST_F(MapGridTest, ReportsTheAbsentMembersOfTheLevel) {
  EXPECT_EQ(convert("{\n\"config\":{\n}}"), "{\n   \"map_grid\":[]\n}");
  std::string reports = missing("map_grid", 1) + missing("art_slots", 2) + missing("treasure", 2) +
                        missing("camp", 2) + missing("is_overland", 2);
  EXPECT_EQ(console.capturedOut(), reports);
  EXPECT_EQ(reportLog.contents(), crlf(reports));
}

// Reading the next level's map starts from a clear grid, also where the last one marked cells.
TEST_F(MapGridTest, ClearsTheCellsOfThePreviousLevel) {
  // (60, 70) lies outside the 2 x 2 map but inside the grid, so it is stored though not written;
  // clearing only the map's own area would leave it behind.
  convert(
      "{\"config\":{\"map_width\":2,\"map_height\":2,\"is_overland\":1,\"art_slots\":{}},"
      "\"map_grid\":[{\"x\":1,\"y\":1,\"zone\":3,\"event_id\":9,\"wall_north_blockage\":\"Open\"},"
      "{\"x\":60,\"y\":70,\"zone\":5}]}");
  ASSERT_EQ(context.level.cell(1, 1).eventId, 9);
  // (0, 0) is marked because its neighbours (1, 0) and (0, 1) are unlisted and so show it no open
  // side.
  ASSERT_EQ(context.level.cell(0, 0).overland, "1");
  convert(
      "{\"config\":{\"map_width\":2,\"map_height\":2,\"is_overland\":0,\"art_slots\":{}},\"map_grid\":[]}");
  for (int x = 0; x < kMapSide; ++x) {
    for (int y = 0; y < kMapSide; ++y) ASSERT_EQ(context.level.cell(x, y), MapCell{}) << x << "," << y;
  }
}

// A cell through the writer's own forms, member by member: what the bulk-written grid must equal.
void writeCellByWriter(json::Writer& out, const MapCell& cell) {
  out.openElement();
  out.sameLine([&] {
    out.int32("comment MORV json line number = ", cell.line);
    out.pair("xy", cell.x, cell.y);
    if (!cell.overland.empty()) out.text("backdrop", cell.overland);
  });
  out.int32("zone", cell.zone);
  out.sameLine([&] {
    out.truth("eventExists", cell.eventId != 0);
    if (cell.eventId != 0) out.int32("comment EventID = ", cell.eventId);
  });
  // Walls, blocks and names share one index, in the order N, E, S, W. The pointer type shows that
  // a cell holds its blocks as string views, so the text behind them must outlive the cell, as
  // literals do.
  const int32_t walls[4] = {cell.northWall, cell.eastWall, cell.southWall, cell.westWall};
  const std::string_view* blocks[4] = {&cell.northBlock, &cell.eastBlock, &cell.southBlock, &cell.westBlock};
  constexpr std::array<std::string_view, 4> kNames = {"N", "E", "S", "W"};
  for (size_t i = 0; i < 4; ++i) {
    out.compactObject(kNames[i], [&] {
      out.int32("wall", walls[i]);
      out.text("block", *blocks[i]);
      out.text("background", cell.overland);
    });
  }
  out.closeObject();
}

// The grid is written in bulk for speed; its bytes are those of the writer's own forms for the
// same cells, at any depth: line numbers, negative and large numbers, cells with and without an
// event, the overland mark, and texts the writer escapes.
TEST(MapGridBulk, WritesTheBytesOfTheWritersOwnForms) {
  LevelState level;
  level.width = 3;
  level.height = 2;
  // The values are positional, so they depend on the order of MapCell's fields. The next cell uses
  // the largest and the lowest int32_t; -2147483647 - 1 avoids 2147483648, which does not fit an
  // int.
  level.cell(0, 0) = MapCell{0, 0, 5, 0, "", 1, 2, "Open", 0, "Blocked", 16, "Locked, Key 8", 1, "????"};
  level.cell(1, 0) =
      MapCell{1, 0, 2147483647, -2147483647 - 1, "1", -3, 1, "a\"quote", 2, "back\\slash", 3, "", 4, "\"\\"};
  // The stored coordinates, -1 and 99, differ from the position (2, 1): the grid has to print the
  // cell's own x and y, not the loop's.
  level.cell(2, 1) = MapCell{-1, 99, -7, 12, "1", 0, 0, "", 0, "", 0, "", 0, ""};
  for (int depth = 0; depth < 3; ++depth) {
    SCOPED_TRACE(depth);
    auto grid = [&](bool bulk) {
      OutputSink sink;
      json::Writer out(sink);
      out.openObject();
      for (int i = 0; i < depth; ++i) out.openObject("deeper");
      if (bulk) {
        writeMapGrid(level, out);
      } else {
        out.openArray("map_grid");
        for (int32_t y = 0; y < level.height; ++y) {
          for (int32_t x = 0; x < level.width; ++x) writeCellByWriter(out, level.cell(x, y));
        }
        out.closeArray();
      }
      // A member after the array shows whether the bulk path leaves the writer ready to go on,
      // with the right comma, line break and indentation.
      out.text("after", "x");
      for (int i = 0; i < depth; ++i) out.closeObject();
      out.closeObject();
      return sink.contents();
    };
    const std::string expected = grid(false);
    EXPECT_EQ(grid(true), expected);
    EXPECT_NE(expected.find("\"block\":\"a\\\"quote\""), std::string::npos);  // the escaping was exercised
  }
}

}  // namespace
}  // namespace morv::levels
