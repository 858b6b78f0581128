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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ScratchDir dir;
    writeDesign(dir);
    std::filesystem::create_symlink("/dev/full", dir.file(c.file));
    ProcessResult r = runConverter({"--no-pause", dir.file("design.json")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "Error: Cannot write output file '" + c.file + "'\nError: JReader error\n");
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
  EXPECT_EQ(r.err, "convertmorv: not written: Classes.txt\n");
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
  EXPECT_EQ(r.err, "convertmorv: write error: No space left on device\n");
  EXPECT_EQ(filesIn(dir.path()), kAllFiles);
  for (const std::string& name : kAllFiles) EXPECT_EQ(dir.read(name), good.read(name)) << name;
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
