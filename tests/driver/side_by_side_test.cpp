// What converting side by side costs and how it fails: memory bounded by the levels in flight,
// not by the number of levels, no more threads than the jobs, and an allocation that fails in any
// thread ends the run with exit code 2 and "out of memory", never with an abort.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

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

// `count` levels of a 1 x 1 map with nothing on it, after `art` and `items` (the texts of arrays'
// elements).
std::string emptyLevels(int count, const std::string& art = {},
                        const std::string& items = R"({"identified_name":"Sword","id":"1"})") {
  std::string levels;
  for (int i = 1; i <= count; ++i) {
    levels += (i == 1 ? "" : ",\n") + std::string("{\"id\":") + std::to_string(i) +
              R"(,"config":{"name":"L","map_width":1,"map_height":1,"is_overland":0,"art_slots":{},)"
              R"("entry_points":[],"zones":[],"step_events":[],"rest_events":[]},"strings":[],"map_grid":[],)"
              R"("events":[]})";
  }
  return "{\"art\":[" + art + R"(],"sounds":[],"monsters":[{"name":"Orc"}],"spells":[{"name":"S"}],)" +
         "\"items\":[" + items + "],\"levels\":[" + levels +
         R"(],"global":{"design_name":"J","start_level":1}})";
}

// A design that has every thread of a run with four jobs started: over 8 MiB of art, which threads
// read ahead of the parse; 5000 items, which are read in slices in groups of 4096 and laid out on
// threads; the levels, converted side by side; the text databases, converted beside them.
std::string everyThread() {
  std::string art;
  while (art.size() < (size_t{9} << 20)) art += "{\"name\": \"" + std::string(60, 'a') + "\"},\n";
  art += "{}";
  std::string items;
  for (int i = 1; i <= 5000; ++i)
    items += (i == 1 ? "" : ",\n") + std::string(R"({"identified_name":"Sword","id":")") + std::to_string(i) +
             "\"}";
  return emptyLevels(40, art, items);
}

void writeDesign(const ScratchDir& dir, const std::string& design) {
  dir.write("design.json", design);
  dir.write("MORVArtMap.txt", "\"camp\" \"camp.png\"\n");
}

TEST(SideBySide, MemoryDoesNotGrowWithTheNumberOfLevels) {
  if (kSanitized)
    GTEST_SKIP() << "memory is not measured under the sanitizers, whose allocators keep freed memory";
  // 12000 levels cost about 36 MiB more with 4 jobs than with one when every level converted kept
  // some memory until the end; bounded, they cost what the four threads hold (about 8 MiB).
  ScratchDir oneDir;
  ScratchDir fourDir;
  const std::string design = emptyLevels(12000);
  writeDesign(oneDir, design);
  writeDesign(fourDir, design);
  ProcessResult one = runConverter({"--no-pause", "--jobs", "1", "design.json"}, "", 120, oneDir.path());
  ProcessResult four = runConverter({"--no-pause", "--jobs", "4", "design.json"}, "", 120, fourDir.path());
  ASSERT_EQ(one.exitCode, 0);
  ASSERT_EQ(four.exitCode, 0);
  EXPECT_EQ(one.out, four.out);
  EXPECT_LT(four.peakKiB, one.peakKiB + 20 * 1024) << "one job: " << one.peakKiB << " KiB";
}

TEST(SideBySide, AnAllocationThatFailsInAnyThreadEndsTheRunWithExitTwo) {
  if (kSanitized)
    GTEST_SKIP() << "no allocation failure injected under the sanitizers, whose allocator comes first";
  ScratchDir dir;
  writeDesign(dir, everyThread());
  ProcessResult complete = runConverter({"--no-pause", "--jobs", "4", "design.json"}, "", 60, dir.path());
  ASSERT_EQ(complete.exitCode, 0);
  // The allocations of the threads beside the main one, numbered over all of them: the first ones
  // are those of the threads reading ahead of the parse (the only ones running then), the later ones
  // set a thread up, convert text databases, items and levels. Each fails in its turn, until a
  // number no thread reaches.
  int failed = 0;
  for (long number = 1;; number = number * 3 / 2 + 1) {
    SCOPED_TRACE(number);
    ProcessResult r = morv::testing::runProcess(
        "/usr/bin/env",
        {"LD_PRELOAD=" MORV_FAIL_ALLOC_LIBRARY, "MORV_FAIL_ALLOCATION=" + std::to_string(number), MORV_BINARY,
         "--no-pause", "--jobs", "4", "design.json"},
        "", 60, dir.path());
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.signal, 0);
    if (r.exitCode == 0) {
      EXPECT_EQ(r.out, complete.out);
      break;
    }
    ++failed;
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "convertmorv: out of memory\n");
    // What was printed is what the run one by one prints up to some point.
    EXPECT_EQ(complete.out.substr(0, r.out.size()), r.out);
  }
  EXPECT_GE(failed, 10);
}

// Monsters that carry items, spells, 40000 items (ten groups of them, read in slices) and 300 levels
// whose shops name items, so that the levels wait for the item names: every part of a run that goes
// to the runner. About 2 MiB, read by the parse alone; with `notes` bytes of notes in each level,
// large enough to be read ahead of the parse too.
std::string busyDesign(size_t notes = 0) {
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
    levels += std::string(i == 1 ? "" : ",\n") + "{\"id\":" + std::to_string(i) + ",\"notes\":\"" +
              std::string(notes, 'n') + "\"" +
              R"(,"config":{"name":"L","map_width":1,"map_height":1,"is_overland":0,"art_slots":{},)"
              R"("entry_points":[],"zones":[],"step_events":[],"rest_events":[]},"strings":[],)"
              R"("map_grid":[{"x":0,"y":0,"event_id":1}],"events":[{"id":1,"type":"Shop","details":)"
              R"({"items":[{"name":"Sword 7","id":"7"},{"name":"Sword 12","id":"12"}]}}]})";
  }
  return "{\"art\":[],\"sounds\":[],\"monsters\":[" + monsters + "],\"spells\":[" + spells + "],\"items\":[" +
         items + "],\"levels\":[" + levels + R"(],"global":{"design_name":"J","start_level":1}})";
}

// --jobs N: at most N threads beside the main one, whatever the parts of the run, counted exactly
// through every thread the process creates (a preloaded library).
TEST(SideBySide, AtMostTheJobsOfThreadsBesideTheMainOne) {
  if (kSanitized) GTEST_SKIP() << "no library preloaded under the sanitizers, whose runtime comes first";
  for (const size_t notes : {size_t{0}, size_t{40000}}) {
    ScratchDir dir;
    const std::string design = busyDesign(notes);
    // Read ahead in stretches of 4 MiB: the larger design has several.
    ASSERT_TRUE(notes == 0 ? design.size() < (size_t{4} << 20) : design.size() > (size_t{10} << 20));
    writeDesign(dir, design);
    const ProcessResult one = runConverter({"--no-pause", "--jobs", "1", "design.json"}, "", 60, dir.path());
    ASSERT_EQ(one.exitCode, 0) << one.err;
    for (int jobs : {1, 2, 4, 8}) {
      SCOPED_TRACE(std::to_string(design.size()) + " bytes, --jobs " + std::to_string(jobs));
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
}

}  // namespace
