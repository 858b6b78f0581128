/*
 * Checks the index that maps each event id on a level's map to one cell, given as column and row.
 * An id that stands on several cells keeps the last column it occurs in and, within that column,
 * the first row; id 0, a cell without an event, is indexed by the same rule. Tests fill the cells,
 * build the index and compare it whole or look up single ids.
 */
#include "events/placement.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <utility>

#include "event_fixture.h"

namespace morv::events {
namespace {

using Places = std::map<int32_t, std::pair<int32_t, int32_t>>;

// Rebuilds the index and copies it into an ordered map, so that a test can compare all of it at
// once.
Places indexed(testing::Scene& scene) {
  indexEventPlaces(scene.context.level);
  return Places(scene.context.level.eventPlaces.begin(), scene.context.level.eventPlaces.end());
}

// The map is given column by column, ids[x][y].
TEST(PlacementTest, KeepsTheLastColumnAndItsFirstRow) {
  testing::Scene scene;
  scene.setMap(3, 3, {{7, 7, 0}, {9, 0, 0}, {0, 7, 7}});
  EXPECT_EQ(indexed(scene), (Places{{0, {2, 0}}, {7, {2, 1}}, {9, {1, 0}}}));
}

// Column 2 has no empty cell, so id 0 stays with column 1, at row 1.
TEST(PlacementTest, IdZeroIsTheLastColumnWithAnEventlessCell) {
  testing::Scene scene;
  scene.setMap(3, 2, {{0, 4}, {4, 0}, {4, 4}});
  EXPECT_EQ(indexed(scene), (Places{{0, {1, 1}}, {4, {2, 0}}}));
}

// Ids of either sign up to the ends of their range stand in signed order, where bisection finds them.
TEST(PlacementTest, IdsOfEitherSignAreFoundByBisection) {
  testing::Scene scene;
  constexpr int32_t kLow = std::numeric_limits<int32_t>::min();
  constexpr int32_t kHigh = std::numeric_limits<int32_t>::max();
  scene.setMap(3, 2, {{kLow, -1}, {kHigh, -1}, {0, kLow}});
  indexEventPlaces(scene.context.level);
  const EventPlaces& places = scene.context.level.eventPlaces;
  ASSERT_EQ(places.size(), size_t{4});
  EXPECT_EQ(*places.find(kLow), std::make_pair(2, 1));
  EXPECT_EQ(*places.find(-1), std::make_pair(1, 1));
  EXPECT_EQ(*places.find(0), std::make_pair(2, 0));
  EXPECT_EQ(*places.find(kHigh), std::make_pair(1, 0));
  EXPECT_EQ(places.find(1), nullptr);
}

// The third column and the cell at row 2 lie outside the 2 by 2 size, so ids 5 and 6 must not
// appear, and id 1 must stay at (1,0) and not move to (2,1).
TEST(PlacementTest, LooksOnlyInsideTheMapSize) {
  testing::Scene scene;
  scene.setMap(2, 2, {{1, 1}, {1, 1}, {5, 1}});
  scene.context.level.cell(0, 2).eventId = 6;
  EXPECT_EQ(indexed(scene), (Places{{1, {1, 0}}}));
}

TEST(PlacementTest, AnEmptyMapPlacesNothingAndForgetsTheLevelBefore) {
  testing::Scene scene;
  scene.setMap(2, 1, {{3}, {4}});
  indexEventPlaces(scene.context.level);
  // The cells keep their ids 3 and 4; the size alone makes the map empty, and the earlier entries
  // must go.
  scene.context.level.width = 0;
  EXPECT_EQ(indexed(scene), Places{});
}

TEST(PlacementTest, AFullMapOfDistinctEventsPlacesEachOnItsCell) {
  testing::Scene scene;
  LevelState& level = scene.context.level;
  level.width = kMapSide;
  level.height = kMapSide;
  for (int32_t x = 0; x < kMapSide; ++x) {
    // Ids run from 1 column by column, so with a side of 100 the cell (42,17) holds 1 + 4200 + 17
    // = 4218. No id repeats and none is 0, which makes the index as large as the map.
    for (int32_t y = 0; y < kMapSide; ++y) level.cell(x, y).eventId = 1 + x * kMapSide + y;
  }
  indexEventPlaces(level);
  ASSERT_EQ(level.eventPlaces.size(), size_t{kMapSide * kMapSide});
  EXPECT_EQ(*level.eventPlaces.find(1), std::make_pair(0, 0));
  EXPECT_EQ(*level.eventPlaces.find(1 + 42 * kMapSide + 17), std::make_pair(42, 17));
  EXPECT_EQ(*level.eventPlaces.find(kMapSide * kMapSide), std::make_pair(99, 99));
  EXPECT_EQ(level.eventPlaces.find(kMapSide * kMapSide + 1), nullptr);
}

}  // namespace
}  // namespace morv::events
