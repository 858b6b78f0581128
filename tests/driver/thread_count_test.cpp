// --jobs N: a run has at most N threads beside its main one, whatever its parts: the text
// databases beside the levels, the items read in slices and laid out in batches, the levels side
// by side. Counted exactly, through every thread the process creates (a preloaded library).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/run_process.h"
#include "support/test_files.h"

namespace {

using morv::testing::ProcessResult;
using morv::testing::runConverter;
using morv::testing::ScratchDir;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Monsters that carry items, spells, 40000 items (ten groups of them, read in slices) and 300
// levels whose shops name items, so that the levels wait for the item names: every part of a run
// that goes to the runner, in a design small enough (about 2 MiB) to be read without helpers.
std::string busyDesign() {
  std::string monsters;
  std::string spells;
  for (int i = 0; i < 50; ++i) {
    monsters += std::string(i == 0 ? "" : ",\n") + R"({"name":"Orc )" + std::to_string(i) +
                R"(","equip_item_00":"Sword )" + std::to_string(i) + R"("})";
    spells += std::string(i == 0 ? "" : ",\n") + R"({"name":"Spell )" + std::to_string(i) + R"("})";
  }
  std::string items;
  for (int i = 1; i <= 40000; ++i) {
    items += std::string(i == 1 ? "" : ",\n") + R"({"identified_name":"Sword )" + std::to_string(i % 5000) +
             R"(","id":")" + std::to_string(i) + "\"}";
  }
  std::string levels;
  for (int i = 1; i <= 300; ++i) {
    levels += std::string(i == 1 ? "" : ",\n") + "{\"id\":" + std::to_string(i) +
              R"(,"config":{"name":"L","map_width":1,"map_height":1,"is_overland":0,"art_slots":{},)"
              R"("entry_points":[],"zones":[],"step_events":[],"rest_events":[]},"strings":[],)"
              R"("map_grid":[{"x":0,"y":0,"event_id":1}],"events":[{"id":1,"type":"Shop","details":)"
              R"({"items":[{"name":"Sword 7","id":"7"},{"name":"Sword 12","id":"12"}]}}]})";
  }
  return "{\"art\":[],\"sounds\":[],\"monsters\":[" + monsters + "],\"spells\":[" + spells + "],\"items\":[" +
         items + "],\"levels\":[" + levels + R"(],"global":{"design_name":"J","start_level":1}})";
}

TEST(ThreadCount, AtMostTheJobsBesideTheMainThread) {
  if (kSanitized) GTEST_SKIP() << "no library preloaded under the sanitizers, whose runtime comes first";
  ScratchDir dir;
  const std::string design = busyDesign();
  ASSERT_LT(design.size(), size_t{8} << 20);
  dir.write("design.json", design);
  dir.write("MORVArtMap.txt", "\"camp\" \"camp.png\"\n");
  const ProcessResult one = runConverter({"--no-pause", "--jobs", "1", "design.json"}, "", 60, dir.path());
  ASSERT_EQ(one.exitCode, 0) << one.err;
  for (int jobs : {1, 2, 4, 8}) {
    SCOPED_TRACE(jobs);
    const std::string peakFile = dir.path() + "/peak";
    morv::testing::ProcessSetup setup;
    setup.workingDir = dir.path();
    setup.environment = {"LD_PRELOAD=" MORV_COUNT_THREADS_LIBRARY, "MORV_THREAD_PEAK=" + peakFile};
    const ProcessResult run =
        runConverter({"--no-pause", "--jobs", std::to_string(jobs), "design.json"}, setup);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, one.out);
    EXPECT_EQ(run.err, one.err);
    const int peak = std::stoi(dir.read("peak"));
    std::printf("--jobs %d: %d threads at most\n", jobs, peak);
    EXPECT_LE(peak, jobs + 1);
    EXPECT_GE(peak, jobs > 1 ? 2 : 1);  // with more than one job, the threads were there to count
  }
}

}  // namespace
