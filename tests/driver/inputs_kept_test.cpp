// A design file or an art map whose name is an output's, or that an output's name is linked to, is
// never written over: the run stops before it writes anything (a level file, whose name comes from
// the design, when its level is reached). An output linked to some other file is written through
// the link.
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

namespace fs = std::filesystem;

const std::string kBanner = "I am ConvertMORV version 1.0007\n";
const std::string kArtMap = "\"camp\" \"camp.png\"\n";

// Every kind of output: a text database with a record, a level, the global data, the classes and a
// report log with entries.
const std::string kDesign =
    "{\"art\":[],\"sounds\":[],\"monsters\":[{\"name\":\"Orc\"}],\"spells\":[],\"items\":[],"
    "\"levels\":[{\"id\":1}],\"global\":{\"start_equipment_level\":\"poor\"}}";

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string designClash(const std::string& path) {
  return "convertmorv: '" + path +
         "' is the design file; rename the design file or convert into another folder\n";
}

// What a refused output's stop says after its alert, `where` it was: what to do about it.
std::string refused(const std::string& where, const std::string& output, const std::string& what,
                    const std::string& remedy) {
  return where + "Cannot open output file '" + output + "'\n    The output file " + output +
         " would be created over " + what + ": " + remedy + ".\n";
}

TEST(InputsKept, AnOutputThatIsTheDesignOrTheArtMapStopsTheRunBeforeAnythingIsWritten) {
  struct Case {
    std::string title;
    std::string design;  // the design file's name in the folder (or a link to it)
    std::string output;  // the output that is an input
    std::string link;    // "hard" or "symbolic": `output` is that link to `linkedTo`
    std::string linkedTo;
    std::string workingDir;  // "folder": run in the folder with the design's bare name
  } cases[] = {
      {"the design saved as the report log", "JReaderErrors.txt", "JReaderErrors.txt", "", "", ""},
      {"the design saved as the monsters", "monsters.txt", "monsters.txt", "", "", ""},
      {"the design saved as the spells", "spells.txt", "spells.txt", "", "", ""},
      {"the design saved as the items", "items.txt", "items.txt", "", "", ""},
      {"the design saved as the global data", "GlobalData.txt", "GlobalData.txt", "", "", ""},
      {"the design saved as the classes", "Classes.txt", "Classes.txt", "", "", ""},
      {"a bare design name in the current folder", "Classes.txt", "Classes.txt", "", "", "folder"},
      {"an output hard-linked to the design", "design.json", "monsters.txt", "hard", "design.json", ""},
      {"an output linked to the design", "design.json", "GlobalData.txt", "symbolic", "design.json", ""},
      {"an output linked to the design through another folder", "design.json", "JReaderErrors.txt",
       "symbolic", "../folder/./design.json", ""},
      {"an output hard-linked to the art map", "design.json", "spells.txt", "hard", "MORVArtMap.txt", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ScratchDir dir;
    const std::string folder = dir.file("folder");
    fs::create_directory(folder);
    morv::testing::writeFile(folder + "/" + c.design, kDesign);
    morv::testing::writeFile(folder + "/MORVArtMap.txt", kArtMap);
    if (c.link == "hard") fs::create_hard_link(folder + "/" + c.linkedTo, folder + "/" + c.output);
    if (c.link == "symbolic") fs::create_symlink(c.linkedTo, folder + "/" + c.output);
    const std::vector<std::string> before = filesIn(folder);
    const bool bare = c.workingDir == "folder";
    ProcessResult r = runConverter({"--no-pause", bare ? c.design : folder + "/" + c.design}, "", 60,
                                   bare ? folder : std::string());
    const std::string output = bare ? c.output : folder + "/" + c.output;
    const std::string clash =
        c.linkedTo == "MORVArtMap.txt"
            ? "convertmorv: '" + output + "' is the art map; make MORVArtMap.txt a file of its own\n"
            : designClash(output);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, kBanner + kBanner);
    const bool artMap = c.linkedTo == "MORVArtMap.txt";
    EXPECT_EQ(r.err, clash + "Error: Cannot open output file '" + c.output + "'\n" +
                         refused("convertmorv: ", c.output, artMap ? "the art map" : "the design file",
                                 artMap ? "make MORVArtMap.txt a file of its own"
                                        : "rename the design file or convert into another folder"));
    EXPECT_EQ(filesIn(folder), before);
    EXPECT_EQ(morv::testing::readFile(folder + "/" + c.design), kDesign);
    EXPECT_EQ(morv::testing::readFile(folder + "/MORVArtMap.txt"), kArtMap);
  }
}

// A level file's name is known only when its level is reached: the files before it are written, the
// design is not, the same with one job as with four.
TEST(InputsKept, ALevelFileThatIsTheDesignStopsTheRunWhenItsLevelIsReached) {
  ScratchDir good;
  good.write("design.json", kDesign);
  good.write("MORVArtMap.txt", kArtMap);
  ProcessResult complete = runConverter({"--no-pause", good.file("design.json")});
  ASSERT_EQ(complete.exitCode, 0);
  const std::string beforeLevels = complete.out.substr(0, complete.out.find("Converting level 1\n"));

  for (const char* jobs : {"1", "4"}) {
    for (bool linked : {false, true}) {
      SCOPED_TRACE(std::string(linked ? "an output linked to the design" : "the design saved as the level") +
                   ", --jobs " + jobs);
      ScratchDir dir;
      const std::string design = linked ? "design.json" : "Level001.txt";
      dir.write(design, kDesign);
      dir.write("MORVArtMap.txt", kArtMap);
      if (linked) fs::create_symlink("design.json", dir.file("Level001.txt"));
      ProcessResult r = runConverter({"--no-pause", "--jobs", jobs, dir.file(design)});
      EXPECT_EQ(r.exitCode, 2);
      EXPECT_EQ(r.out, beforeLevels + kBanner + kBanner);
      // The stop, in level 1, and the summary, which names the design as no older file of the run.
      const std::string at = dir.file(design) + ":1";
      EXPECT_EQ(r.err.substr(0, r.err.find("  Converted before the stop: ")),
                designClash(dir.file("Level001.txt")) +
                    "Error: Cannot open output file 'Level001.txt'\nError: JReader error\n" +
                    refused(at + ": level 1: ", "Level001.txt", "the design file",
                            "rename the design file or convert into another folder") +
                    "Summary: stopped by \"Cannot open output file 'Level001.txt'\" at " + at +
                    ", level 1.\n");
      EXPECT_EQ(r.err.find("Not from this run"), std::string::npos) << r.err;
      EXPECT_EQ(dir.read(design), kDesign);
      for (const char* name : {"monsters.txt", "spells.txt", "items.txt"}) {
        EXPECT_EQ(dir.read(name), good.read(name)) << name;
      }
      EXPECT_FALSE(dir.exists("GlobalData.txt"));
    }
  }
}

// A user may link an output into the engine's folder: the run writes through the link, also when
// the link's file is not there yet.
TEST(InputsKept, AnOutputLinkedToAnotherFileIsWrittenThroughTheLink) {
  ScratchDir good;
  good.write("design.json", kDesign);
  good.write("MORVArtMap.txt", kArtMap);
  ASSERT_EQ(runConverter({"--no-pause", good.file("design.json")}).exitCode, 0);

  ScratchDir dir;
  ScratchDir engine;
  dir.write("design.json", kDesign);
  dir.write("MORVArtMap.txt", kArtMap);
  engine.write("Level001.txt", "an older level");
  fs::create_symlink(engine.file("Level001.txt"), dir.file("Level001.txt"));
  fs::create_symlink(engine.file("GlobalData.txt"), dir.file("GlobalData.txt"));
  ProcessResult r = runConverter({"--no-pause", dir.file("design.json")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.rfind("Summary: complete.\n", 0), 0u) << r.err;
  EXPECT_EQ(engine.read("Level001.txt"), good.read("Level001.txt"));
  EXPECT_EQ(engine.read("GlobalData.txt"), good.read("GlobalData.txt"));
  EXPECT_EQ(dir.read("design.json"), kDesign);
}

}  // namespace
}  // namespace morv
