// What converting side by side costs and how it fails: memory bounded by the levels in flight,
// not by the number of levels, and an allocation that fails in any thread ends the run with exit
// code 2 and "out of memory", never with an abort.
#include <gtest/gtest.h>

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

// `count` levels of a 1 x 1 map with nothing on it.
std::string emptyLevels(int count) {
  std::string levels;
  for (int i = 1; i <= count; ++i) {
    levels += (i == 1 ? "" : ",\n") + std::string("{\"id\":") + std::to_string(i) +
              R"(,"config":{"name":"L","map_width":1,"map_height":1,"is_overland":0,"art_slots":{},)"
              R"("entry_points":[],"zones":[],"step_events":[],"rest_events":[]},"strings":[],"map_grid":[],)"
              R"("events":[]})";
  }
  return R"({"art":[],"sounds":[],"monsters":[{"name":"Orc"}],"spells":[{"name":"S"}],)"
         R"("items":[{"identified_name":"Sword","id":"1"}],"levels":[)" +
         levels + R"(],"global":{"design_name":"J","start_level":1}})";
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
  writeDesign(dir, emptyLevels(40));
  ProcessResult complete = runConverter({"--no-pause", "--jobs", "4", "design.json"}, "", 60, dir.path());
  ASSERT_EQ(complete.exitCode, 0);
  // The allocations of the threads beside the main one, numbered over all of them: the first ones
  // set a thread up, the later ones convert text databases and levels. Each fails in its turn,
  // until a number no thread reaches.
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

}  // namespace
