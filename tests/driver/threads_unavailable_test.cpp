// A run with --jobs N on a system that gives it no thread at all: every piece that would go to a
// thread of its own (the reading ahead of the parse, the text databases beside the levels, the
// levels side by side, the items' slices and their laying out) is done on the run's own thread in
// its turn, and the run is the one --jobs 1 gives, neither hung nor stopped.
//
// No thread can be had under a stack size limit of 64 GiB: a new thread's stack takes the limit's
// size, and the system refuses to commit that much (strace shows no clone() in such a run here).
// Where it does commit it, the threads start and the run must still be the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/designs.h"
#include "support/run_process.h"
#include "support/test_files.h"

namespace morv::testing {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  ProcessResult result;
  std::vector<std::pair<std::string, std::string>> files;
};

Outcome convertIn(const std::string& design, const std::string& artMap, const std::string& jobs,
                  bool noThreads) {
  ScratchDir dir;
  dir.write("design.json", design);
  dir.write("MORVArtMap.txt", artMap);
  const std::string limit = noThreads ? "ulimit -s 67108864 && " : "";
  Outcome outcome;
  outcome.result = runProcess("/bin/sh",
                              {"-c", limit + "cd \"$1\" && exec \"$0\" --no-pause --jobs \"$2\" design.json",
                               MORV_BINARY, dir.path(), jobs},
                              ProcessSetup{});
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name != "design.json") outcome.files.emplace_back(name, dir.read(name));
  }
  std::sort(outcome.files.begin(), outcome.files.end());
  return outcome;
}

TEST(ThreadsUnavailable, AnyJobsRunWithoutThreadsGivesWhatOneJobGives) {
  const std::string sample = std::string(MORV_SOURCE_DIR) + "/examples/sample/";
  const std::string artMap = readFile(sample + "MORVArtMap.txt");
  struct Case {
    const char* name;
    std::string design;
  };
  // The sample converts whole; the generated design, large enough to be read ahead in stretches,
  // stops among its levels; the items without members report more in each slice than a slice keeps
  // before its turn.
  std::string items = completeDesign();
  std::string empty;
  for (int i = 0; i < 40000; ++i) empty += "{},\n";
  items.replace(items.find("\"items\": []") + 9, 2, "[\n" + empty + "]");
  const Case cases[] = {{"sample", readFile(sample + "design.json")},
                        {"levels of 60000 cells", levelsHeavyDesign(60000)},
                        {"40000 items without members", items}};
  ASSERT_GT(cases[1].design.size(), size_t{12} << 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome one = convertIn(c.design, artMap, "1", false);
    for (const char* jobs : {"4", "16"}) {
      SCOPED_TRACE(jobs);
      const Outcome without = convertIn(c.design, artMap, jobs, true);
      EXPECT_FALSE(without.result.timedOut);
      EXPECT_EQ(without.result.signal, 0);
      EXPECT_EQ(without.result.exitCode, one.result.exitCode);
      EXPECT_EQ(without.result.out, one.result.out);
      EXPECT_EQ(without.result.err, one.result.err);
      EXPECT_EQ(without.files, one.files);
    }
  }
}

}  // namespace
}  // namespace morv::testing
