// --watch as a designer uses it, on the sample design: each edit converts again, rewriting only the
// files whose bytes changed (the others keep their times) and leaving the files a run without
// --watch leaves; each run prints what a run without it prints, and then on standard error what
// changed since the last; a broken edit stops that run and the next good one converts again; a
// design saved by a rename over it is followed; Enter, the end of input and Ctrl-C end the watch
// with the last run's exit code. With one job and with four.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/live_process.h"
#include "support/run_process.h"
#include "support/test_files.h"

namespace {

using morv::testing::LiveProcess;
using morv::testing::ProcessResult;
using morv::testing::readFile;
using morv::testing::runConverter;
using morv::testing::ScratchDir;
using namespace std::chrono_literals;

namespace fs = std::filesystem;

// Long enough for a loaded machine; a run that works is done in a fraction of a second.
constexpr auto kWithin = 60s;

const std::string kWatching =
    "Watching design.json and MORVArtMap.txt: a change converts again; Enter or Ctrl-C ends the watch.\n";

const std::vector<std::string> kOutputs = {
    "JReaderErrors.txt", "monsters.txt", "spells.txt",   "items.txt",      "Level001.txt",
    "Level002.txt",      "Level012.txt", "Level020.txt", "GlobalData.txt", "Classes.txt"};

// A time long before any run, given to the output files, so that a file rewritten shows however
// coarse the file system's times are.
const fs::file_time_type kLongAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);

void copySample(const ScratchDir& dir) {
  for (const char* name : {"design.json", "MORVArtMap.txt"})
    dir.write(name, readFile(std::string(MORV_SOURCE_DIR) + "/examples/sample/" + name));
}

// The design with the first `from` made `to`, as `path`.
void writeEdited(const ScratchDir& dir, const std::string& path, const std::string& from,
                 const std::string& to) {
  std::string design = dir.read("design.json");
  const size_t at = design.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  morv::testing::writeFile(path, design.replace(at, from.size(), to));
}

// Saved in place, as most editors do.
void edit(const ScratchDir& dir, const std::string& from, const std::string& to) {
  writeEdited(dir, dir.file("design.json"), from, to);
}

// Saved as another file first and renamed over the design.
void saveByRename(const ScratchDir& dir, const std::string& from, const std::string& to) {
  writeEdited(dir, dir.file("design.json.saving"), from, to);
  fs::rename(dir.file("design.json.saving"), dir.file("design.json"));
}

void ageOutputs(const ScratchDir& dir) {
  for (const std::string& name : kOutputs) {
    if (dir.exists(name)) fs::last_write_time(dir.file(name), kLongAgo);
  }
}

// The output files whose times are no longer the long-ago ones.
std::vector<std::string> touched(const ScratchDir& dir) {
  std::vector<std::string> out;
  for (const std::string& name : kOutputs) {
    if (dir.exists(name) && fs::last_write_time(dir.file(name)) != kLongAgo) out.push_back(name);
  }
  return out;
}

// A run without --watch on a copy of `watched`'s design, art map and output files as they are now,
// with `edit` made to its design: what the watch's next run must give.
struct Reference {
  ScratchDir dir;
  ProcessResult run;
};

template <typename Edit>
void referenceRun(const ScratchDir& watched, Reference& reference, int jobs, Edit edit) {
  for (const auto& entry : fs::directory_iterator(watched.path()))
    fs::copy_file(entry.path(), reference.dir.file(entry.path().filename().string()));
  edit(reference.dir);
  reference.run = runConverter({"--no-pause", "--jobs", std::to_string(jobs), "design.json"}, "", 120,
                               reference.dir.path());
}

void expectSameFiles(const ScratchDir& watched, const ScratchDir& reference) {
  for (const std::string& name : kOutputs) {
    ASSERT_EQ(watched.exists(name), reference.exists(name)) << name;
    if (watched.exists(name)) {
      EXPECT_EQ(watched.read(name), reference.read(name)) << name;
    }
  }
}

class Watch : public ::testing::TestWithParam<int> {
 protected:
  std::vector<std::string> args() const {
    return {"--watch", "--jobs", std::to_string(GetParam()), "design.json"};
  }
};

TEST_P(Watch, AnEditOfOneLevelRewritesThatLevelFileOnlyAndSaysSo) {
  ScratchDir dir;
  copySample(dir);
  Reference first;
  referenceRun(dir, first, GetParam(), [](const ScratchDir&) {});
  LiveProcess watch(MORV_BINARY, args(), dir.path());
  ASSERT_TRUE(watch.waitForErr(kWatching, 1, kWithin)) << watch.err();
  ageOutputs(dir);
  Reference second;
  const auto rename = [](const ScratchDir& in) { edit(in, "Riverford Vale", "Riverford Dale"); };
  referenceRun(dir, second, GetParam(), rename);
  rename(dir);
  ASSERT_TRUE(watch.waitForErr(kWatching, 2, kWithin)) << watch.err();
  EXPECT_EQ(touched(dir), std::vector<std::string>{"Level001.txt"});
  expectSameFiles(dir, second.dir);

  watch.type("\n");
  const ProcessResult result = watch.finish(kWithin);
  EXPECT_EQ(result.exitCode, 0);
  // Each run prints what a run without --watch prints; what the watch adds goes to standard error,
  // the line end first that the last prompt of standard output left open.
  EXPECT_EQ(result.out, first.run.out + second.run.out);
  EXPECT_EQ(result.err,
            first.run.err +
                "\n"
                "Against the files that were there:\n"
                "  Rewritten: JReaderErrors.txt, monsters.txt, spells.txt, items.txt, Level001.txt, "
                "Level002.txt, Level012.txt, Level020.txt, GlobalData.txt, Classes.txt.\n" +
                kWatching + "Converting again: design.json changed.\n" + second.run.err +
                "\n"
                "Changes since the last run:\n"
                "  Levels changed: Level001.txt.\n"
                "  Rewritten: Level001.txt; the other 9 files kept their bytes and times.\n"
                "  The same reports, messages and warnings as the last run.\n" +
                kWatching);
}

TEST_P(Watch, ABrokenEditShowsItsStopAndTheNextGoodEditConvertsAgain) {
  ScratchDir dir;
  copySample(dir);
  LiveProcess watch(MORV_BINARY, args(), dir.path());
  ASSERT_TRUE(watch.waitForErr(kWatching, 1, kWithin)) << watch.err();
  const std::string good = "\"Riverford Vale\", \"map_width\": 4";
  const std::string broken = "\"Riverford Vale\", \"map_width\": 101";

  Reference stopped;
  referenceRun(dir, stopped, GetParam(), [&](const ScratchDir& in) { edit(in, good, broken); });
  ASSERT_EQ(stopped.run.exitCode, 2);
  size_t from = watch.err().size();
  edit(dir, good, broken);
  ASSERT_TRUE(watch.waitForErr(kWatching, 2, kWithin)) << watch.err();
  std::string run = watch.err().substr(from);
  EXPECT_NE(run.find("Summary: stopped by \"Map too large\" at design.json:111, level 1."), std::string::npos)
      << run;
  EXPECT_NE(
      run.find("Changes since the last run:\n"
               "  Levels changed: Level001.txt.\n"
               "  Rewritten: JReaderErrors.txt, Level001.txt; the other 3 files kept their bytes and times.\n"
               "  The run stopped: of its reports, messages and warnings only the new ones are told.\n"
               "  New, by message:\n"
               "    +1  Map too large  (stop, 1 now)\n" +
               kWatching),
      std::string::npos)
      << run;
  expectSameFiles(dir, stopped.dir);

  ageOutputs(dir);
  Reference mended;
  referenceRun(dir, mended, GetParam(), [&](const ScratchDir& in) { edit(in, broken, good); });
  from = watch.err().size();
  edit(dir, broken, good);
  ASSERT_TRUE(watch.waitForErr(kWatching, 3, kWithin)) << watch.err();
  run = watch.err().substr(from);
  EXPECT_NE(run.find("Summary: complete."), std::string::npos) << run;
  EXPECT_NE(
      run.find("Changes since the last run:\n"
               "  Levels changed: Level001.txt.\n"
               "  Rewritten: JReaderErrors.txt, Level001.txt; the other 8 files kept their bytes and times.\n"
               "  The same reports, messages and warnings as the last run that went to its end.\n"
               "  Fixed, by message:\n"
               "    -1  Map too large  (stop, 0 now)\n" +
               kWatching),
      std::string::npos)
      << run;
  expectSameFiles(dir, mended.dir);
  // Only the files whose bytes the mended design changed were rewritten.
  for (const std::string& name : touched(dir))
    EXPECT_NE(stopped.dir.read(name), mended.dir.read(name)) << name;

  watch.type("\n");
  EXPECT_EQ(watch.finish(kWithin).exitCode, 0);
}

TEST_P(Watch, ADesignReplacedByASaveByRenameIsFollowed) {
  ScratchDir dir;
  copySample(dir);
  LiveProcess watch(MORV_BINARY, args(), dir.path());
  ASSERT_TRUE(watch.waitForErr(kWatching, 1, kWithin)) << watch.err();
  // The second rename replaces a file that itself came by a rename: the watch is on the folder.
  const std::pair<const char*, const char*> saves[] = {{"Watchtower", "Watch Tower"},
                                                       {"Keep Cellars", "Keep Vaults"}};
  const char* changed[] = {"Level012.txt", "Level002.txt"};
  int watching = 1;
  for (size_t i = 0; i < std::size(saves); ++i) {
    ageOutputs(dir);
    Reference reference;
    const auto save = [&](const ScratchDir& in) { edit(in, saves[i].first, saves[i].second); };
    referenceRun(dir, reference, GetParam(), save);
    const size_t from = watch.err().size();
    saveByRename(dir, saves[i].first, saves[i].second);
    ASSERT_TRUE(watch.waitForErr(kWatching, ++watching, kWithin)) << watch.err();
    EXPECT_EQ(touched(dir), std::vector<std::string>{changed[i]}) << saves[i].second;
    EXPECT_NE(watch.err().find(std::string("  Levels changed: ") + changed[i] + ".\n", from),
              std::string::npos)
        << watch.err().substr(from);
    expectSameFiles(dir, reference.dir);
  }
  watch.signal(SIGINT);
  const ProcessResult result = watch.finish(kWithin);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Jobs, Watch, ::testing::Values(1, 4), [](const ::testing::TestParamInfo<int>& info) {
  return std::to_string(info.param) + "Jobs";
});

// However the watch is ended, its exit code is that of its last run: here one that stopped.
TEST(WatchEnd, EnterTheEndOfInputAndCtrlCEndItWithTheLastRunsExitCode) {
  struct Case {
    const char* what;
    void (*end)(LiveProcess&);
  };
  const Case cases[] = {
      {"Enter", [](LiveProcess& watch) { watch.type("\n"); }},
      {"the end of input", [](LiveProcess& watch) { watch.endInput(); }},
      {"Ctrl-C", [](LiveProcess& watch) { watch.signal(SIGINT); }},
      {"a request to terminate", [](LiveProcess& watch) { watch.signal(SIGTERM); }},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    copySample(dir);
    edit(dir, "\"map_width\": 4", "\"map_width\": 101");
    LiveProcess watch(MORV_BINARY, {"--watch", "design.json"}, dir.path());
    ASSERT_TRUE(watch.waitForErr(kWatching, 1, kWithin)) << c.what << "\n" << watch.err();
    c.end(watch);
    const ProcessResult result = watch.finish(kWithin);
    EXPECT_FALSE(result.timedOut) << c.what;
    EXPECT_EQ(result.signal, 0) << c.what;
    EXPECT_EQ(result.exitCode, 2) << c.what;
  }
}

// A design of more levels than the folder's news can hold between two waits (the kernel's queue of
// inotify events): the news of the thousands of output files a run writes, which overflow it, are no
// change of the design, and a change after them is still seen.
TEST(WatchNews, ThousandsOfOutputFilesWrittenAreNoChangeOfTheDesign) {
  int queued = 16384;
  std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queued;
  if (queued > 100000) GTEST_SKIP() << "the queue holds " << queued << " news: too many levels to write";
  ScratchDir dir;
  std::string design = R"({"monsters":[],"spells":[],"items":[],"levels":[)";
  for (int id = 1; id <= queued + 1000; ++id) {
    design += (id == 1 ? "" : ",") + std::string(R"({"id":)") + std::to_string(id) +
              R"(,"config":{"name":"L","map_width":1,"map_height":1},"map_grid":[],"events":[]})";
  }
  dir.write("design.json", design + R"(],"global":{"design_name":"T"}})");
  dir.write("MORVArtMap.txt", "");
  LiveProcess watch(MORV_BINARY, {"--watch", "--quiet", "--jobs", "4", "design.json"}, dir.path());
  ASSERT_TRUE(watch.waitForErr(kWatching, 1, 2 * kWithin)) << watch.err();
  // A run that came of the news would begin within a look and a settling, well within this wait.
  EXPECT_FALSE(watch.waitForErr("Converting again", 1, 1500ms)) << watch.err();
  std::ofstream(dir.file("design.json"), std::ios::app) << "\n";
  EXPECT_TRUE(watch.waitForErr("Converting again: design.json changed.\n", 1, kWithin)) << watch.err();
  ASSERT_TRUE(watch.waitForErr(kWatching, 2, 2 * kWithin)) << watch.err();
  watch.type("\n");
  EXPECT_EQ(watch.finish(kWithin).exitCode, 0);
}

}  // namespace
