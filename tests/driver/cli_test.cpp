// The converter run as a process: arguments, exit codes, standard output and error, files created.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/designs.h"
#include "support/run_process.h"
#include "support/test_files.h"

namespace morv {
namespace {

using morv::testing::ProcessResult;
using morv::testing::runConverter;
using morv::testing::ScratchDir;

const std::string kBanner = "I am ConvertMORV version 1.0007\n";
const std::string kDone = kBanner + "All Done.  Press Enter -->";

std::vector<std::string> filesIn(const ScratchDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

const std::string kMinimalDesign = morv::testing::completeDesign();

TEST(Cli, ArgumentErrorsStopBeforeAnyFileIsWritten) {
  ScratchDir dir;
  dir.write("design.json", kMinimalDesign);
  dir.write("MORVArtMap.txt", "");
  ScratchDir noArtMap;
  noArtMap.write("design.json", kMinimalDesign);
  struct Case {
    std::vector<std::string> args;
    std::string workingDir;
    std::string message;
  } cases[] = {
      {{}, "", "No input file specified"},
      {{dir.file("design.json"), dir.file("design.json")}, "", "No input file specified"},
      {{"--no-pause"}, "", "No input file specified"},
      {{dir.file("absent.json")}, "", "Cannot open input file"},
      {{dir.path()}, "", "Cannot open input file"},
      {{"design.json"}, dir.path(), "Cannot find 'MORVArtMap.txt' in the same folder as the 'json' file"},
      {{noArtMap.file("design.json")},
       "",
       "Cannot open'MORVArtMap.txt' in the same folder as the 'json' file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ProcessResult r = runConverter(c.args, "", 60, c.workingDir);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, kBanner + kBanner);
    EXPECT_EQ(r.err, "Error: " + c.message + "\n");
  }
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"MORVArtMap.txt", "design.json"}));
  EXPECT_EQ(filesIn(noArtMap), (std::vector<std::string>{"design.json"}));
}

TEST(Cli, ACompleteRunEndsWithThePromptAndExitZero) {
  ScratchDir dir;
  dir.write("design.json", kMinimalDesign);
  dir.write("MORVArtMap.txt", "");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{dir.file("design.json")},
        std::vector<std::string>{"--no-pause", "--", dir.file("design.json")}}) {
    ProcessResult r = runConverter(args, "\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kBanner + "Reading MORV file....." + kDone);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.read("JReaderErrors.txt"), "");
  }
}

TEST(Cli, OptionsOfTheConsoleLayer) {
  ProcessResult help = runConverter({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Usage: convertmorv"), std::string::npos);
  ProcessResult shortHelp = runConverter({"-h", "whatever.json"});
  EXPECT_EQ(shortHelp.out, help.out);
  ProcessResult version = runConverter({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, kBanner);
}

TEST(Cli, AMissingSectionIsReportedAndEndsInTwoBoxes) {
  ScratchDir dir;
  dir.write("design.json", "{\n  \"art\": [],\n  \"sounds\": []\n}\n");
  dir.write("MORVArtMap.txt", "");
  ProcessResult r = runConverter({dir.file("design.json")});
  const std::string report = "Cannot find data named monsters\n   Error occurred at line number 1\n\n";
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, kBanner + "Reading MORV file....." + report + kBanner + kBanner);
  EXPECT_EQ(r.err, "Error: Import Internal Error\nError: JReader error\n");
  EXPECT_EQ(dir.read("JReaderErrors.txt"),
            "Cannot find data named monsters\r\n   Error occurred at line number 1\r\n\r\n");
}

TEST(Cli, StructuralErrorsShowOnlyTheReaderBoxWithADiagnostic) {
  struct Case {
    std::string design;
    std::string diagnostic;
  } cases[] = {
      {"{\n  \"art\": [\"text\"]\n}\n", ":2: Expected an open Brace\n"},
      {"{\n  \"art\": []\n  \"sounds\": []\n}\n", ":3: List not properly terminated (found 'sounds')\n"},
      {"", ":1: File missing open '{' (found nothing)\n"},
      {"{\"a\":" + std::string(100000, '['), ":1: Nesting too deep (found '[')\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diagnostic);
    ScratchDir dir;
    dir.write("design.json", c.design);
    dir.write("MORVArtMap.txt", "");
    ProcessResult r = runConverter({dir.file("design.json")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, kBanner + "Reading MORV file....." + kBanner);
    EXPECT_EQ(r.err, dir.file("design.json") + c.diagnostic + "Error: JReader error\n");
  }
}

TEST(Cli, CrLfLineEndsAreNamedInTheDiagnostic) {
  ScratchDir dir;
  dir.write("design.json", "{\r\n  \"art\": []\r\n}\r\n");
  dir.write("MORVArtMap.txt", "");
  ProcessResult r = runConverter({"--no-pause", dir.file("design.json")});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(
      r.err.substr(0, r.err.find('\n') + 1),
      dir.file("design.json") +
          ":2: parsing stopped: member name '\\r' is not followed by a colon (found 'art'); the file has "
          "CR LF line ends, which the reader does not accept\n");
  EXPECT_NE(r.out.find("Cannot find data named art\n"), std::string::npos);
}

TEST(Cli, AReportLogThatCannotBeCreatedStopsTheRun) {
  ScratchDir dir;
  dir.write("design.json", kMinimalDesign);
  dir.write("MORVArtMap.txt", "");
  std::filesystem::create_directory(dir.file("JReaderErrors.txt"));
  ProcessResult r = runConverter({dir.file("design.json")});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, kBanner + kBanner);
  EXPECT_EQ(r.err, "Error: Cannot open output file 'JReaderErrors.txt'\n");
}

TEST(Cli, TheTreeIsReleasedAfterEnterWithItsDots) {
  std::string art = "\"art\": [";
  for (int i = 0; i < 1998; ++i) art += "{},";
  std::string design = morv::testing::completeDesign();
  design.replace(design.find("\"art\": ["), 8, art);
  ScratchDir dir;
  dir.write("design.json", design);
  dir.write("MORVArtMap.txt", "");
  ProcessResult r = runConverter({dir.file("design.json")}, "\n");
  EXPECT_EQ(r.exitCode, 0);
  // Over 2000 lists: the 1998 objects, the arrays, the global object and the root.
  EXPECT_EQ(r.out, kBanner + "Reading MORV file....." + kDone + "..");
}

TEST(Cli, AnArtMapSyntaxErrorPausesOnce) {
  ScratchDir dir;
  dir.write("design.json", kMinimalDesign);
  dir.write("MORVArtMap.txt", "\"open\n\"again\n");
  ProcessResult r = runConverter({dir.file("design.json")}, "\n\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kBanner +
                       "syntax error in string:\n\"open\n\nPress Enter -->"
                       "syntax error in string:\n\"again\n\n"
                       "Reading MORV file....." +
                       kDone);
}

}  // namespace
}  // namespace morv
