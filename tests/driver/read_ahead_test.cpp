// The design read ahead of the parse by helper threads (--jobs 2 or more, on a design over 8 MiB):
// whatever the layout of the lines, the helpers look at each byte a few times at most, so the run
// takes about the processor time of one job, and its output is that of one job.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "support/run_process.h"
#include "support/test_files.h"

namespace {

using morv::testing::ProcessResult;
using morv::testing::runConverter;
using morv::testing::ScratchDir;

// Records of an "art" array, one a line, `bytes` of them or a little more.
std::string artRecords(size_t bytes) {
  const std::string record = "{\"name\": \"" + std::string(40, 'a') + "\", \"file\": \"art.png\"},\n";
  std::string art;
  art.reserve(bytes + record.size());
  while (art.size() < bytes) art += record;
  return art;
}

const std::string kRest =
    "\"monsters\": [], \"spells\": [], \"items\": [], \"levels\": [],\n"
    "\"global\": {\"design_name\": \"T\", \"start_level\": 1}}\n";

// 2 MiB of blank and white-space-only lines in the middle of a design of about 12 MiB, after its
// first 4 MiB, before a member: each line end of them once took a look at all the rest of the run.
std::string blankLines() {
  std::string blank;
  for (size_t i = 0; blank.size() < (size_t{2} << 20); ++i) blank += i % 3 == 0 ? " \t \n" : "\n";
  return "{\"art\": [\n" + artRecords(size_t{5} << 20) + "{\"name\": \"last\"}],\n" + blank +
         "\"sounds\": [\n" + artRecords(size_t{5} << 20) + "{\"name\": \"last\"}],\n" + kRest;
}

// 900 opening brackets each on its own line, and the file ends 4 MiB after them, inside them: the
// reading of each of them once went on to that end.
std::string bracketsBeforeAStop() {
  std::string brackets;
  for (int i = 0; i < 900; ++i) brackets += "[\n";
  return "{\"art\": [\n" + artRecords(size_t{5} << 20) + "{\"name\": \"last\"}],\n\"x\":\n" + brackets +
         artRecords(size_t{4} << 20);
}

struct Layout {
  const char* name;
  std::string (*design)();
  int exitCode;
};

// The least processor time of a few runs with `jobs`, and the output of the last.
ProcessResult fastestOf(const ScratchDir& dir, const char* jobs) {
  ProcessResult best;
  best.cpuSeconds = 1e9;
  for (int run = 0; run < 3; ++run) {
    ProcessResult r = runConverter({"--no-pause", "--jobs", jobs, "design.json"}, "", 120, dir.path());
    EXPECT_FALSE(r.timedOut) << "--jobs " << jobs;
    if (r.timedOut) return r;
    const double seconds = std::min(best.cpuSeconds, r.cpuSeconds);
    best = std::move(r);
    best.cpuSeconds = seconds;
  }
  return best;
}

TEST(ReadAhead, EveryLayoutOfLinesTakesAboutTheTimeOfOneJob) {
  for (const Layout& layout :
       {Layout{"2 MiB of blank lines", blankLines, 0},
        Layout{"900 brackets on lines of their own before a stop", bracketsBeforeAStop, 2}}) {
    SCOPED_TRACE(layout.name);
    ScratchDir dir;
    dir.write("design.json", layout.design());
    dir.write("MORVArtMap.txt", "");
    const ProcessResult one = fastestOf(dir, "1");
    const ProcessResult four = fastestOf(dir, "4");
    ASSERT_FALSE(one.timedOut || four.timedOut);
    EXPECT_EQ(one.exitCode, layout.exitCode);
    EXPECT_EQ(four.exitCode, layout.exitCode);
    EXPECT_EQ(four.out, one.out);
    EXPECT_EQ(four.err, one.err);
    std::printf("%s: %.3f s with one job, %.3f s with four\n", layout.name, one.cpuSeconds, four.cpuSeconds);
    // The helpers read the design once more beside the parse, and start and end their threads.
    EXPECT_LT(four.cpuSeconds, 2 * one.cpuSeconds + 0.02);
  }
}

}  // namespace
