// Output that cannot be written is never a success: a file that does not take its bytes stops the
// run, a class database that cannot be created and a lost standard output end with exit code 2. And
// the converter writes nothing but its files, nowhere but in the design folder, and leaves its
// inputs as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/test_files.h"

namespace morv {
namespace {

using morv::testing::ProcessResult;
using morv::testing::runConverter;
using morv::testing::ScratchDir;

const std::string kBanner = "I am ConvertMORV version 1.0007\n";

// Every kind of output file: a text database with a record, a level, the global data, the classes
// and a report log with entries.
const std::string kDesign =
    "{\"art\":[],\"sounds\":[],\"monsters\":[{\"name\":\"Orc\"}],\"spells\":[],\"items\":[],"
    "\"levels\":[{\"id\":1}],\"global\":{\"start_equipment_level\":\"poor\"}}";

const std::vector<std::string> kAllFiles = {"Classes.txt",  "GlobalData.txt", "JReaderErrors.txt",
                                            "Level001.txt", "MORVArtMap.txt", "design.json",
                                            "items.txt",    "monsters.txt",   "spells.txt"};

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void writeDesign(const ScratchDir& dir, const std::string& design = kDesign) {
  dir.write("design.json", design);
  dir.write("MORVArtMap.txt", "\"camp\" \"camp.png\"\n");
}

// What a run whose file `file` did not take its bytes tells on standard error, up to the summary's
// counts: the alerts, the stop with its place (a level file's within its level) and what to do, and
// the summary's first line.
std::string writeStopTold(const std::string& file, const std::string& design) {
  const bool level = file == "Level001.txt";
  return "Error: Cannot write output file '" + file + "'\nError: JReader error\n" +
         (level ? design + ":1: level 1: " : "convertmorv: ") + "Cannot write output file '" + file +
         "'\n    The file did not take all its bytes (a full disk or a file size limit): make room and run "
         "the "
         "conversion again.\nSummary: stopped by \"Cannot write output file '" +
         file + "'\"" + (level ? " at " + design + ":1, level 1" : "") + ".\n";
}

TEST(OutputFailure, AFileThatDoesNotTakeItsBytesStopsTheRun) {
  // The files of a good run, for the files written before the one that fails.
  ScratchDir good;
  writeDesign(good);
  ProcessResult complete = runConverter({"--no-pause", good.file("design.json")});
  ASSERT_EQ(complete.exitCode, 0);
  ASSERT_EQ(filesIn(good.path()), kAllFiles);

  struct Case {
    std::string file;
    std::vector<std::string> writtenBefore;
  } cases[] = {
      {"monsters.txt", {}},
      {"items.txt", {"monsters.txt", "spells.txt"}},
      {"Level001.txt", {"monsters.txt", "spells.txt", "items.txt"}},
      {"GlobalData.txt", {"monsters.txt", "spells.txt", "items.txt", "Level001.txt"}},
      {"Classes.txt", {"monsters.txt", "spells.txt", "items.txt", "Level001.txt", "GlobalData.txt"}},
      {"JReaderErrors.txt",
       {"monsters.txt", "spells.txt", "items.txt", "Level001.txt", "GlobalData.txt", "Classes.txt"}},
  };
  const std::vector<std::string> order = {"monsters.txt",   "spells.txt",  "items.txt",        "Level001.txt",
                                          "GlobalData.txt", "Classes.txt", "JReaderErrors.txt"};
  auto list = [](auto from, auto to) {
    std::string names;
    for (auto name = from; name != to; ++name) names += (names.empty() ? "" : ", ") + *name;
    return names;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ScratchDir dir;
    writeDesign(dir);
    std::filesystem::create_symlink("/dev/full", dir.file(c.file));
    ProcessResult r = runConverter({"--no-pause", dir.file("design.json")});
    EXPECT_EQ(r.exitCode, 2);
    // The alerts, the stop with its place (a level file's within its level), and which files the run
    // left: those before complete, the one that failed partial, those after not written.
    const auto failed = std::find(order.begin(), order.end(), c.file);
    const size_t converted = r.err.find("  Converted before the stop: ");
    ASSERT_NE(converted, std::string::npos) << r.err;
    EXPECT_EQ(r.err.substr(0, converted), writeStopTold(c.file, dir.file("design.json")));
    std::string files;
    if (failed != order.begin())
      files += "  Complete in '" + dir.path() + "/': " + list(order.begin(), failed) + ".\n";
    files += "  Partial, written as far as the stop: " + c.file + ".\n";
    if (c.file != "JReaderErrors.txt") {
      if (failed + 1 != order.end() - 1)
        files += "  Not written: " + list(failed + 1, order.end() - 1) + ".\n";
      files += "  JReaderErrors.txt holds the reports up to the stop.\n";
    }
    const size_t filesAt = r.err.find('\n', converted) + 1;
    EXPECT_EQ(r.err.substr(filesAt, files.size()), files) << r.err;
    ASSERT_GE(r.out.size(), 2 * kBanner.size());
    EXPECT_EQ(r.out.substr(r.out.size() - 2 * kBanner.size()), kBanner + kBanner);
    EXPECT_EQ(r.out.find("All Done"), std::string::npos);
    for (const std::string& name : c.writtenBefore) EXPECT_EQ(dir.read(name), good.read(name)) << name;
  }
}

TEST(OutputFailure, AClassDatabaseThatCannotBeCreatedEndsWithExitTwo) {
  ScratchDir good;
  writeDesign(good);
  ProcessResult complete = runConverter({"--no-pause", good.file("design.json")});
  ASSERT_EQ(complete.exitCode, 0);

  ScratchDir dir;
  writeDesign(dir);
  std::filesystem::create_directory(dir.file("Classes.txt"));
  ProcessResult r = runConverter({"--no-pause", dir.file("design.json")});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err,
            "convertmorv: not written: Classes.txt\n"
            "Summary: complete, but not every file was written (exit code 2).\n"
            "  Converted: 1 level, 0 events, 1 monster, 0 spells and 0 items.\n"
            "  Written in '" +
                dir.path() +
                "/': JReaderErrors.txt, monsters.txt, spells.txt, items.txt, "
                "Level001.txt, GlobalData.txt.\n"
                "  Not written, as it could not be created: Classes.txt; the files beside it are complete.\n"
                "  50 reports and 1 other message, by message:\n"
                "    50  Cannot find data named %s  (line 1)\n"
                "     1  Cannot open file Classes.txt for writing\n"
                "  Every report is in " +
                dir.path() + "/JReaderErrors.txt, with its design line; the other messages are not.\n");
  const std::string done = kBanner + "All Done.  Press Enter -->";
  std::string expected = complete.out;
  expected.insert(expected.size() - done.size(), "Cannot open file Classes.txt for writing\n");
  EXPECT_EQ(r.out, expected);
  for (const char* name : {"monsters.txt", "Level001.txt", "GlobalData.txt", "JReaderErrors.txt"}) {
    EXPECT_EQ(dir.read(name), good.read(name)) << name;
  }
}

TEST(OutputFailure, LostStandardOutputEndsWithExitTwoAfterTheFiles) {
  ScratchDir good;
  writeDesign(good);
  ASSERT_EQ(runConverter({"--no-pause", good.file("design.json")}).exitCode, 0);

  ScratchDir dir;
  writeDesign(dir);
  ProcessResult r = morv::testing::runProcess(
      "/bin/sh", {"-c", "exec \"$0\" --no-pause \"$1\" >/dev/full", MORV_BINARY, dir.file("design.json")});
  EXPECT_EQ(r.exitCode, 2);
  // The summary, then what was lost.
  const std::string lost = "convertmorv: write error: No space left on device\n";
  EXPECT_EQ(r.err.rfind("Summary: complete.\n", 0), 0u) << r.err;
  ASSERT_GE(r.err.size(), lost.size());
  EXPECT_EQ(r.err.substr(r.err.size() - lost.size()), lost);
  EXPECT_EQ(filesIn(dir.path()), kAllFiles);
  for (const std::string& name : kAllFiles) EXPECT_EQ(dir.read(name), good.read(name)) << name;
}

// A file size limit makes a write fail like a full disk, not end the process by a signal: the file
// as far as the limit let it, the files before it complete, the stop of a file that cannot be
// written.
TEST(OutputFailure, AFileSizeLimitStopsTheRunWithTheMessageOfAFailedWrite) {
  std::string manyMonsters = kDesign;
  std::string orcs;
  for (int i = 0; i < 30; ++i) orcs += (i == 0 ? "" : ",") + std::string("{\"name\":\"Orc\"}");
  manyMonsters.replace(manyMonsters.find("{\"name\":\"Orc\"}"), 14, orcs);
  struct Case {
    std::string design;
    std::string jobs;
    std::string file;  // the first file over 4 KiB
    std::vector<std::string> writtenBefore;
  } cases[] = {
      {manyMonsters, "1", "monsters.txt", {}},
      {kDesign, "1", "Level001.txt", {"monsters.txt", "spells.txt", "items.txt"}},
      {kDesign, "4", "Level001.txt", {"monsters.txt", "spells.txt", "items.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + ", --jobs " + c.jobs);
    ScratchDir good;
    writeDesign(good, c.design);
    ASSERT_EQ(runConverter({"--no-pause", good.file("design.json")}).exitCode, 0);
    ASSERT_GT(good.read(c.file).size(), 4096u);

    ScratchDir dir;
    writeDesign(dir, c.design);
    // 8 blocks of 512 bytes.
    ProcessResult r = morv::testing::runProcess(
        "/bin/sh", {"-c", "ulimit -f 8 && exec \"$0\" --no-pause --jobs \"$1\" \"$2\"", MORV_BINARY, c.jobs,
                    dir.file("design.json")});
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err.substr(0, r.err.find("  Converted before the stop: ")),
              writeStopTold(c.file, dir.file("design.json")));
    ASSERT_GE(r.out.size(), 2 * kBanner.size());
    EXPECT_EQ(r.out.substr(r.out.size() - 2 * kBanner.size()), kBanner + kBanner);
    EXPECT_EQ(dir.read(c.file), good.read(c.file).substr(0, 4096));
    for (const std::string& name : c.writtenBefore) EXPECT_EQ(dir.read(name), good.read(name)) << name;
  }
}

// A stop at another file leaves the report log to take what it holds; when it cannot take all of
// that under the same limit, the summary does not say that it holds the reports up to the stop.
TEST(OutputFailure, AReportLogCutShortAtTheStopIsToldAsPartial) {
  // Two reports a monster (class and id missing): some 70 KiB of log, held until the stop, while
  // monsters.txt outgrows the limit of 32 KiB first.
  std::string design = kDesign;
  std::string monsters;
  for (int i = 0; i < 1000; ++i) monsters += (i == 0 ? "" : ",") + std::string("{\"name\":\"Orc\"}");
  design.replace(design.find("{\"name\":\"Orc\"}"), 14, monsters);
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(std::string("--jobs ") + jobs);
    ScratchDir dir;
    writeDesign(dir, design);
    // 64 blocks of 512 bytes.
    ProcessResult r = morv::testing::runProcess(
        "/bin/sh", {"-c", "ulimit -f 64 && exec \"$0\" --no-pause --jobs \"$1\" \"$2\"", MORV_BINARY, jobs,
                    dir.file("design.json")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("Summary: stopped by \"Cannot write output file 'monsters.txt'\".\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("  Partial, written as far as the stop: monsters.txt, JReaderErrors.txt.\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("  JReaderErrors.txt could not take all its reports at the stop"),
              std::string::npos);
    EXPECT_EQ(r.err.find("holds the reports up to the stop"), std::string::npos) << r.err;
    EXPECT_EQ(dir.read("JReaderErrors.txt").size(), size_t{64} * 512);
  }
}

// `convertmorv design.json | head`: standard output closed by its reader while the run still has
// much to print. Nothing more is printed, the files are completed, and the run ends with exit code 2
// and one line on standard error.
TEST(OutputFailure, AClosedPipeOnStandardOutputEndsWithExitTwoAfterTheFiles) {
  // Some 370 KiB of reports while the monsters are converted, before any file is complete: far more
  // than a pipe holds.
  std::string design = kDesign;
  std::string monsters;
  for (int i = 0; i < 3000; ++i) monsters += (i == 0 ? "" : ",") + std::string("{\"name\":\"Orc\"}");
  design.replace(design.find("{\"name\":\"Orc\"}"), 14, monsters);
  ScratchDir good;
  writeDesign(good, design);
  ProcessResult complete = runConverter({"--no-pause", good.file("design.json")});
  ASSERT_EQ(complete.exitCode, 0);
  ASSERT_GT(complete.out.size(), size_t{256} << 10);

  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(std::string("--jobs ") + jobs);
    ScratchDir dir;
    writeDesign(dir, design);
    morv::testing::ProcessSetup setup;
    setup.outReadLimit = 1;
    ProcessResult r = runConverter({"--no-pause", "--jobs", jobs, dir.file("design.json")}, setup);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, 2);
    // The summary goes on standard error as ever; then what was lost.
    std::string summary = complete.err;
    for (size_t at = summary.find(good.path()); at != std::string::npos; at = summary.find(good.path(), at))
      summary.replace(at, good.path().size(), dir.path());
    EXPECT_EQ(r.err, summary + "convertmorv: write error: Broken pipe\n");
    EXPECT_EQ(r.out, complete.out.substr(0, r.out.size()));
    EXPECT_EQ(filesIn(dir.path()), kAllFiles);
    for (const std::string& name : kAllFiles) EXPECT_EQ(dir.read(name), good.read(name)) << name;
  }

  // Without --no-pause and nobody at the keyboard: the prompt "All Done.  Press Enter -->" could not
  // be shown, so the run does not wait for an Enter that nobody knows is wanted.
  ScratchDir dir;
  writeDesign(dir, design);
  morv::testing::ProcessSetup setup;
  setup.outReadLimit = 1;
  setup.inputStaysOpen = true;
  setup.timeoutSeconds = 20;
  ProcessResult r = runConverter({dir.file("design.json")}, setup);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 2);
  const std::string lost = "convertmorv: write error: Broken pipe\n";
  EXPECT_EQ(r.err.rfind("Summary: complete.\n", 0), 0u) << r.err;
  EXPECT_EQ(r.err.substr(r.err.size() - std::min(r.err.size(), lost.size())), lost);
  for (const std::string& name : kAllFiles) EXPECT_EQ(dir.read(name), good.read(name)) << name;
}

// Started without one of its standard streams, the run must not take that stream's number for a
// file: its output would go into the report log. The missing stream is one that cannot be written
// (or read): lost standard output ends the run with exit code 2 after the files.
TEST(OutputFailure, AStandardStreamClosedAtStartIsNoFileOfTheRun) {
  // Reports on standard output and in the report log, a diagnostic and the alerts on standard
  // error, and waits for Enter on standard input.
  const std::string design =
      "{\"art\":[],\"sounds\":[],\"monsters\":[{\"name\":\"Orc\"}],\"spells\":[],\n\"items\" []}";
  ScratchDir good;
  writeDesign(good, design);
  ProcessResult normal = runConverter({"design.json"}, "", 60, good.path());
  ASSERT_EQ(normal.exitCode, 2);
  ASSERT_NE(normal.err, "");
  ASSERT_NE(good.read("JReaderErrors.txt"), "");

  struct Case {
    int fd;
    std::string out;
    std::string err;
  } cases[] = {
      {0, normal.out, normal.err},
      {1, "", normal.err + "convertmorv: write error: Bad file descriptor\n"},
      {2, normal.out, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("descriptor " + std::to_string(c.fd) + " closed");
    ScratchDir dir;
    writeDesign(dir, design);
    morv::testing::ProcessSetup setup;
    setup.closedAtStart = {c.fd};
    setup.workingDir = dir.path();
    ProcessResult r = runConverter({"design.json"}, setup);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(dir.read("JReaderErrors.txt"), good.read("JReaderErrors.txt"));
    EXPECT_EQ(filesIn(dir.path()), filesIn(good.path()));
    for (const std::string& name : filesIn(good.path())) EXPECT_EQ(dir.read(name), good.read(name)) << name;
  }
}

TEST(OutputFiles, OnlyTheDesignFolderGetsFilesAndTheInputsStayAsTheyWere) {
  struct Case {
    std::string title;
    std::string design;
    int exitCode;
    std::vector<std::string> files;
  } cases[] = {
      {"a complete run", kDesign, 0, kAllFiles},
      {"a run stopped at the items, which are no array",
       "{\"art\":[],\"sounds\":[],\"monsters\":[{\"name\":\"Orc\"}],\"spells\":[],\"items\":{}}",
       2,
       {"JReaderErrors.txt", "MORVArtMap.txt", "design.json", "monsters.txt", "spells.txt"}},
      {"a malformed design",
       "{\"art\":[] \"sounds\":[]}",
       2,
       {"JReaderErrors.txt", "MORVArtMap.txt", "design.json"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ScratchDir outer;
    ScratchDir workingDir;
    const std::string folder = outer.file("design folder");
    std::filesystem::create_directory(folder);
    const std::string artMap = "\"camp\" \"camp.png\"\n\"walls\" \"w.png\" \"d.png\"\n";
    morv::testing::writeFile(folder + "/design.json", c.design);
    morv::testing::writeFile(folder + "/MORVArtMap.txt", artMap);
    ProcessResult r = runConverter({"--no-pause", folder + "/design.json"}, "", 60, workingDir.path());
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(filesIn(folder), c.files);
    EXPECT_EQ(filesIn(outer.path()), std::vector<std::string>{"design folder"});
    EXPECT_EQ(filesIn(workingDir.path()), std::vector<std::string>{});
    EXPECT_EQ(morv::testing::readFile(folder + "/design.json"), c.design);
    EXPECT_EQ(morv::testing::readFile(folder + "/MORVArtMap.txt"), artMap);
  }
}

}  // namespace
}  // namespace morv
