/*
 * Checks the converter's options and whole runs of it inside the test process. One table drives
 * parseOptions; the other tests go through run, which writes a design and an empty art map to a
 * scratch folder, calls runProgram with a Console that keeps its text, and hands back exit code,
 * waits and both outputs. Messages carry the folder's path, which is not known beforehand, so the
 * expected text of a stop is built by missingMonsters from the folder of that same run.
 */
#include "driver/program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_files.h"

namespace morv::driver {
namespace {

// Options count on either side of the design's name, and "--" ends them: "-", "--", "-x" leaves
// the arguments "-" and "-x". Of several unknown options the first is kept, so "-x", "--other"
// gives "-x", and parsing still goes on to collect "a.json".
TEST(ProgramOptions, AreTakenOutBeforeTheArgumentsAreCounted) {
  struct Case {
    std::vector<std::string> argv;
    bool help, version, pause;
    std::vector<std::string> arguments;
    std::string unknownOption;
  } cases[] = {
      {{"convertmorv"}, false, false, true, {}, ""},
      {{"convertmorv", "a.json"}, false, false, true, {"a.json"}, ""},
      {{"convertmorv", "--no-pause", "a.json"}, false, false, false, {"a.json"}, ""},
      {{"convertmorv", "a.json", "--no-pause"}, false, false, false, {"a.json"}, ""},
      {{"convertmorv", "-h"}, true, false, true, {}, ""},
      {{"convertmorv", "--help", "--version"}, true, true, true, {}, ""},
      {{"convertmorv", "--", "--help"}, false, false, true, {"--help"}, ""},
      {{"convertmorv", "-x", "--other", "a.json"}, false, false, true, {"a.json"}, "-x"},
      {{"convertmorv", "--nopause", "a.json"}, false, false, true, {"a.json"}, "--nopause"},
      {{"convertmorv", "-", "--", "-x"}, false, false, true, {"-", "-x"}, ""},
  };
  for (const Case& c : cases) {
    // argv[0] is the program's own name, so the label is the first real argument; the first case
    // has none.
    SCOPED_TRACE(c.argv.size() > 1 ? c.argv[1] : "no arguments");
    Options options = parseOptions(c.argv);
    EXPECT_EQ(options.help, c.help);
    EXPECT_EQ(options.version, c.version);
    EXPECT_EQ(options.pause, c.pause);
    EXPECT_EQ(options.arguments, c.arguments);
    EXPECT_EQ(options.unknownOption, c.unknownOption);
  }
}

struct RunResult {
  int code;
  int waits;
  std::string out;
  std::string err;
  std::string folder;  // the design folder, with its separator
};

RunResult run(const std::string& design, bool pause, bool errIsTerminal = false) {
  morv::testing::ScratchDir dir;
  dir.write("design.json", design);
  dir.write("MORVArtMap.txt", "");
  Options options;
  options.pause = pause;
  options.arguments = {dir.file("design.json")};
  // Three line ends are more than the two waits that the tests expect at most.
  Console console("\n\n\n", pause);
  console.setErrIsTerminal(errIsTerminal);
  int code = runProgram(options, console);
  // The values follow the order of RunResult's fields; out and err are both strings, so a swap
  // would still compile.
  return {code, console.waits(), console.capturedOut(), console.capturedErr(), dir.path() + "/"};
}

// What a stop for the missing "monsters" follows its alerts with.
std::string missingMonsters(const std::string& folder) {
  // The line is 1 because the designs that stop here are written on a single line.
  return folder +
         "design.json:1: Import Internal Error\n"
         "    The design has no \"monsters\" section: export the design again with its monsters, or add a "
         "\"monsters\" array.\n"
         "Summary: stopped by \"Import Internal Error\" at " +
         folder +
         "design.json:1.\n"
         "  Converted before the stop: 0 levels, 0 events, 0 monsters, 0 spells and 0 items.\n"
         "  Complete in '" +
         folder +
         "': monsters.txt.\n"
         "  Not written: spells.txt, items.txt, GlobalData.txt, Classes.txt.\n"
         "  JReaderErrors.txt holds the reports up to the stop.\n"
         "  1 report:\n"
         "    1  Cannot find data named %s  (line 1)\n";
}

#include "support/designs.h"

TEST(Program, WaitsForEnterAtTheEndAndInEveryMessageBox) {
  RunResult done = run(morv::testing::completeDesign(), true);
  EXPECT_EQ(done.code, 0);
  EXPECT_EQ(done.waits, 1);
  EXPECT_EQ(done.err,
            "\nSummary: complete.\n"
            "  Converted: 0 levels, 0 events, 0 monsters, 0 spells and 0 items.\n"
            "  Written in '" +
                done.folder +
                "': JReaderErrors.txt, monsters.txt, spells.txt, items.txt, GlobalData.txt, Classes.txt.\n"
                "  No reports and no other messages.\n");

  // The reader stops at x, where an object must begin. The one wait is that of its message box: a
  // stopped run does not wait again at the end.
  RunResult stopped = run(R"({"art":[x]})", true);
  EXPECT_EQ(stopped.code, 2);
  EXPECT_EQ(stopped.waits, 1);  // only the reader's box
  EXPECT_NE(stopped.err.find(": Expected an open Brace\nError: JReader error\n"), std::string::npos);

  // With "art" and "sounds" there but no "monsters", two boxes follow each other, each with its
  // own wait.
  RunResult aborted = run(R"({"art":[],"sounds":[]})", true);
  EXPECT_EQ(aborted.code, 2);
  EXPECT_EQ(aborted.waits, 2);
  EXPECT_EQ(aborted.err,
            "Error: Import Internal Error\nPress Enter -->Error: JReader error\nPress Enter -->" +
                missingMonsters(aborted.folder));

  // Without pausing, the prompts vanish from standard error and nothing else changes.
  RunResult unattended = run(R"({"art":[],"sounds":[]})", false);
  EXPECT_EQ(unattended.waits, 0);
  EXPECT_EQ(unattended.out, aborted.out);
  EXPECT_EQ(unattended.err,
            "Error: Import Internal Error\nError: JReader error\n" + missingMonsters(unattended.folder));
}

// At a terminal that waits at each alert, where the run stopped and what to do come first, to be
// read while it waits; the summary after the alerts.
TEST(Program, TellsAStopsPlaceBeforeItsAlertsOnATerminal) {
  RunResult r = run(R"({"art":[],"sounds":[]})", true, true);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.waits, 2);
  const std::string told = missingMonsters(r.folder);
  // Cuts the expected text in two: the place and advice go before the alerts, the summary after
  // them.
  const size_t summary = told.find("Summary: ");
  const std::string place = told.substr(0, summary);
  // rfind with position 0 matches only at the very start, so this compares a prefix and leaves
  // open what follows the summary.
  ASSERT_EQ(r.err.rfind(
                place + "Error: Import Internal Error\nPress Enter -->Error: JReader error\nPress Enter -->" +
                    told.substr(summary),
                0),
            0u)
      << r.err;
}

// A person at a terminal also reads how long the run took; a run read by a program gives the same
// standard error every time.
TEST(Program, TellsTheTimeTakenOnATerminal) {
  RunResult r = run(morv::testing::completeDesign(), false, true);
  const std::string head = "\nSummary: complete.\n";
  EXPECT_EQ(r.err.rfind(head, 0), 0u) << r.err;
  const size_t took = r.err.rfind("  Took ");
  ASSERT_NE(took, std::string::npos) << r.err;
  const std::string line = r.err.substr(took);
  // In "  Took 0.01 s.\n", 15 characters long, index 8 is the point, which leaves two decimals
  // before " s.". The length is tested first because size() - 7 is unsigned and would wrap on a
  // short line.
  EXPECT_TRUE(line.size() > 12 && line.ends_with(" s.\n") && line[line.size() - 7] == '.') << line;
}

TEST(Program, AMissingArtOrSoundsSectionIsOnlyReported) {
  std::string design = morv::testing::completeDesign();
  const std::string sections = "\"art\": [],\n  \"sounds\": [],\n  ";
  // The text must match the layout of completeDesign exactly: if it is not found, erase throws
  // std::out_of_range.
  design.erase(design.find(sections), sections.size());
  RunResult r = run(design, false);
  EXPECT_EQ(r.code, 0);
  // Both reports leave the exit code at 0, and the closing prompt is part of standard output even
  // when the run does not pause.
  EXPECT_EQ(r.out,
            "I am ConvertMORV version 1.0007\nReading MORV file....."
            "Cannot find data named art\n   Error occurred at line number 1\n\n"
            "Cannot find data named sounds\n   Error occurred at line number 1\n\n"
            "I am ConvertMORV version 1.0007\nAll Done.  Press Enter -->");
}

}  // namespace
}  // namespace morv::driver
