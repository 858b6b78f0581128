// The converter run as a process: arguments, exit codes, standard output and error, files created.
#include <gtest/gtest.h>

#include <algorithm>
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

// Runs that get past the option check print this once at the start and again with each alert, so a
// start-up stop shows it twice and a stop with two alerts three times.
const std::string kBanner = "I am ConvertMORV version 1.0007\n";
// The second banner belongs to the closing message. The prompt text stays on standard output under
// --no-pause too, while the alerts on standard error lose theirs.
const std::string kDone = kBanner + "All Done.  Press Enter -->";

std::vector<std::string> filesIn(const ScratchDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives no fixed order, so the names are sorted before they are compared. The
  // order is by byte value, capitals first: "MORVArtMap.txt" stands before "design.json" in the
  // expected lists.
  std::sort(names.begin(), names.end());
  return names;
}

// Small enough that a complete run reports zero levels, events, monsters, spells and items and no
// messages, so tests can compare whole outputs.
const std::string kMinimalDesign = morv::testing::completeDesign();

// Each start-up stop says on standard error what failed before its alert, and the alert asks for
// Enter when it waits for it.
TEST(Cli, StartUpErrorsSayWhatFailedAndStopBeforeAnyFileIsWritten) {
  // Two folders, both with a design: `dir` has an art map as well, `noArtMap` lacks only that, so
  // the art map is the one thing that can stop a run there.
  ScratchDir dir;
  dir.write("design.json", kMinimalDesign);
  dir.write("MORVArtMap.txt", "");
  ScratchDir noArtMap;
  noArtMap.write("design.json", kMinimalDesign);
  // Expected only where the number of input files is wrong, none or two. A path that cannot be
  // opened gets a line naming the path instead.
  const std::string usage =
      "Usage: convertmorv [--no-pause] [--jobs N] [--check] [-o DIR] [--report FILE] [--quiet] [--watch] "
      "path/to/design.json\nTry 'convertmorv --help'.\n";
  const std::string noInput = usage + "Error: No input file specified\n";
  const std::string noArtMapAlert =
      "Error: Cannot open'MORVArtMap.txt' in the same folder as the 'json' file\n";
  // What each stop says after its alert.
  const std::string noInputAdvice =
      "convertmorv: No input file specified\n"
      "    Give the path of exactly one design file; quote a path that holds spaces.\n";
  const std::string noDesignAdvice =
      "convertmorv: Cannot open input file\n"
      "    The design file could not be read: check its path and its permissions.\n";
  const std::string noArtMapAdvice =
      "convertmorv: Cannot open'MORVArtMap.txt' in the same folder as the 'json' file\n"
      "    Put the art map MORVArtMap.txt beside the design file; an empty file will do, but then no art "
      "name "
      "is mapped.\n";
  // `workingDir` is filled only for the cases that pass relative names, because the messages must
  // repeat a path just as it was typed: 'MORVArtMap.txt' with no folder for a bare design name,
  // the full path otherwise. `err` also labels the case in a failure.
  struct Case {
    std::vector<std::string> args;
    std::string workingDir;
    std::string err;
  } cases[] = {
      {{}, "", noInput + "Press Enter -->" + noInputAdvice},
      {{dir.file("design.json"), dir.file("design.json")}, "", noInput + "Press Enter -->" + noInputAdvice},
      {{"--no-pause"}, "", noInput + noInputAdvice},
      {{dir.file("absent.json")},
       "",
       "convertmorv: cannot open '" + dir.file("absent.json") +
           "': No such file or directory\nError: Cannot open input file\nPress Enter -->" + noDesignAdvice},
      {{"--no-pause", dir.path()},
       "",
       "convertmorv: cannot open '" + dir.path() + "': is a directory\nError: Cannot open input file\n" +
           noDesignAdvice},
      {{"--no-pause", "-"},
       dir.path(),
       "convertmorv: cannot open '-': No such file or directory\nError: Cannot open input file\n" +
           noDesignAdvice},
      {{noArtMap.file("design.json")},
       "",
       "convertmorv: cannot open '" + noArtMap.file("MORVArtMap.txt") + "': No such file or directory\n" +
           noArtMapAlert + "Press Enter -->" + noArtMapAdvice},
      {{"--no-pause", "design.json"},
       noArtMap.path(),
       "convertmorv: cannot open 'MORVArtMap.txt': No such file or directory\n" + noArtMapAlert +
           noArtMapAdvice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    ProcessResult r = runConverter(c.args, "", 60, c.workingDir);
    EXPECT_EQ(r.exitCode, 2);
    // One banner from the start and one from the single alert. "Reading MORV file....." is absent,
    // since every case stops before the design is read.
    EXPECT_EQ(r.out, kBanner + kBanner);
    EXPECT_EQ(r.err, c.err);
  }
  // Checked once after all the cases, which share the two folders: a file left behind by one of
  // them, even an empty JReaderErrors.txt, would show up here.
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"MORVArtMap.txt", "design.json"}));
  EXPECT_EQ(filesIn(noArtMap), (std::vector<std::string>{"design.json"}));
}

TEST(Cli, AnUnknownOptionIsAUsageErrorThatOpensNothing) {
  ScratchDir dir;
  dir.write("design.json", kMinimalDesign);
  dir.write("MORVArtMap.txt", "");
  // The cases fix which option is named. It is the first unknown one, so "--Help" is reported and
  // not the later "-v"; case counts; and a --help that follows an unknown option does not rescue
  // the run.
  struct Case {
    std::vector<std::string> args;
    std::string option;
  } cases[] = {
      {{"-x"}, "-x"},
      {{"--nopause", "design.json"}, "--nopause"},
      {{"design.json", "--no-pause", "--Help", "-v"}, "--Help"},
      {{"--bogus", "--help"}, "--bogus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    ProcessResult r = runConverter(c.args, "", 60, dir.path());
    EXPECT_EQ(r.exitCode, 2);
    // Unlike the other stops, this one prints not even the banner, because the options are judged
    // before the run begins.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "convertmorv: unknown option '" + c.option + "'\nTry 'convertmorv --help'.\n");
  }
  // The folder holds a design and an art map, so a run that went on despite the bad option could
  // have left output here.
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"MORVArtMap.txt", "design.json"}));
}

// `cd mydesign && convertmorv design.json`: the design folder is the current folder.
TEST(Cli, ABareDesignNameConvertsInTheCurrentFolder) {
  const std::filesystem::path sample = std::filesystem::path(MORV_SOURCE_DIR) / "examples/sample";
  // Output goes beside the design, so each spelling of the path gets its own copy of the sample.
  // This keeps the source tree unchanged and stops one run from overwriting what the other is
  // compared with.
  ScratchDir bare;
  ScratchDir dotted;
  for (const ScratchDir* dir : {&bare, &dotted}) {
    for (const auto& entry : std::filesystem::directory_iterator(sample)) {
      // copy_file throws on a folder, so the sample must stay a flat set of regular files for this
      // loop to work.
      std::filesystem::copy_file(entry.path(), dir->file(entry.path().filename().string()));
    }
  }
  ProcessResult fromBare = runConverter({"--no-pause", "design.json"}, "", 60, bare.path());
  ProcessResult fromDotted = runConverter({"--no-pause", "./design.json"}, "", 60, dotted.path());
  EXPECT_EQ(fromBare.exitCode, 0) << fromBare.err;
  // The summary names the folder the files went to.
  EXPECT_NE(fromBare.err.find("\nSummary: complete.\n"), std::string::npos) << fromBare.err;
  EXPECT_NE(fromBare.err.find("\n  Written in the current folder: JReaderErrors.txt, "), std::string::npos);
  EXPECT_NE(fromDotted.err.find("\n  Written in './': JReaderErrors.txt, "), std::string::npos)
      << fromDotted.err;
  // Standard output must match exactly because it names no folder. Standard error cannot be
  // compared this way: one summary says "in the current folder", the other "in './'".
  EXPECT_EQ(fromBare.out, fromDotted.out);
  // An ASSERT, because the loop below reads each name from both folders and makes sense only when
  // the lists agree.
  ASSERT_EQ(filesIn(bare), filesIn(dotted));
  // Equal folders prove little if neither run wrote anything, so two of the expected outputs are
  // looked for by name.
  EXPECT_TRUE(bare.exists("Level001.txt"));
  EXPECT_TRUE(bare.exists("Classes.txt"));
  for (const std::string& name : filesIn(bare)) {
    SCOPED_TRACE(name);
    EXPECT_EQ(bare.read(name), dotted.read(name));
  }
}

TEST(Cli, ACompleteRunEndsWithThePromptAndExitZero) {
  ScratchDir dir;
  dir.write("design.json", kMinimalDesign);
  dir.write("MORVArtMap.txt", "");
  // Both runs use the same folder, so the second also shows that existing output files are
  // overwritten without changing the exit code or the summary. Its "--" ends the options, and what
  // follows is taken as the design path.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{dir.file("design.json")},
        std::vector<std::string>{"--no-pause", "--", dir.file("design.json")}}) {
    ProcessResult r = runConverter(args, "\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kBanner + "Reading MORV file....." + kDone);
    // Standard output does not end its line before the summary: the summary does it.
    EXPECT_EQ(r.err,
              "\nSummary: complete.\n"
              "  Converted: 0 levels, 0 events, 0 monsters, 0 spells and 0 items.\n"
              "  Written in '" +
                  dir.path() +
                  "/': JReaderErrors.txt, monsters.txt, spells.txt, items.txt, "
                  "GlobalData.txt, Classes.txt.\n"
                  "  No reports and no other messages.\n");
    // A run without reports leaves the log empty; it gets no heading or closing line.
    EXPECT_EQ(dir.read("JReaderErrors.txt"), "");
  }
}

TEST(Cli, OptionsOfTheConsoleLayer) {
  ProcessResult help = runConverter({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Usage: convertmorv"), std::string::npos);
  // Help wins over a design name given with it: the text must equal that of --help alone, with no
  // attempt to convert.
  ProcessResult shortHelp = runConverter({"-h", "whatever.json"});
  EXPECT_EQ(shortHelp.out, help.out);
  ProcessResult version = runConverter({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, kBanner);
}

TEST(Cli, AMissingSectionIsReportedAndEndsInTwoBoxes) {
  ScratchDir dir;
  // "art" and "sounds" are there, so the first section found missing is "monsters".
  dir.write("design.json", "{\n  \"art\": [],\n  \"sounds\": []\n}\n");
  dir.write("MORVArtMap.txt", "");
  ProcessResult r = runConverter({dir.file("design.json")});
  const std::string report = "Cannot find data named monsters\n   Error occurred at line number 1\n\n";
  EXPECT_EQ(r.exitCode, 2);
  // Two banners follow the report, one for each alert: first the import error, then the reader
  // error it leads to.
  EXPECT_EQ(r.out, kBanner + "Reading MORV file....." + report + kBanner + kBanner);
  const std::string path = dir.file("design.json");
  EXPECT_EQ(
      r.err,
      "Error: Import Internal Error\nPress Enter -->Error: JReader error\nPress Enter -->" + path +
          ":1: Import Internal Error\n"
          "    The design has no \"monsters\" section: export the design again with its monsters, or add a "
          "\"monsters\" array.\n"
          "Summary: stopped by \"Import Internal Error\" at " +
          path +
          ":1.\n"
          "  Converted before the stop: 0 levels, 0 events, 0 monsters, 0 spells and 0 items.\n"
          "  Complete in '" +
          dir.path() +
          "/': monsters.txt.\n"
          "  Not written: spells.txt, items.txt, GlobalData.txt, Classes.txt.\n"
          "  JReaderErrors.txt holds the reports up to the stop.\n"
          "  1 report:\n"
          "    1  Cannot find data named %s  (line 1)\n");
  // The same report as on standard output, but the log ends its lines with CR LF where the console
  // text has a bare LF.
  EXPECT_EQ(dir.read("JReaderErrors.txt"),
            "Cannot find data named monsters\r\n   Error occurred at line number 1\r\n\r\n");
}

// The reader's diagnostic comes before the alert; after it the same place with what to do, and the
// summary.
TEST(Cli, StructuralErrorsShowOnlyTheReaderBoxWithADiagnostic) {
  // `pattern` is the message as the summary counts it, with %s in place of the text found: "(found
  // 'sounds')" is counted under "(found %s)". `line` is a string because it is only joined into
  // expected texts.
  struct Case {
    std::string design;
    std::string line;
    std::string diagnostic;
    std::string pattern;
    std::string advice;
  } cases[] = {
      {"{\n  \"art\": [\"text\"]\n}\n", "2", "Expected an open Brace", "Expected an open Brace",
       "Element 1 of \"art\" must be an object in braces, but is a value: correct it."},
      // The comma is missing at the end of line 2, before what begins line 3.
      {"{\n  \"art\": []\n  \"sounds\": []\n}\n", "2", "List not properly terminated (found 'sounds')",
       "List not properly terminated (found %s)",
       "A comma or a closing brace is missing before 'sounds': add the one that belongs there."},
      {"", "1", "File missing open '{' (found nothing)", "File missing open '{' (found %s)",
       "The design file must begin with '{': this is not a design file, or its start is damaged."},
      {"{\"a\":" + std::string(100000, '['), "1", "Nesting too deep (found '[')",
       "Nesting too deep (found %s)",
       "Objects and arrays are nested more than 1000 deep here: the design file is damaged at this line."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diagnostic);
    // A new folder for each case, so no log or output of an earlier design can affect the next.
    ScratchDir dir;
    dir.write("design.json", c.design);
    dir.write("MORVArtMap.txt", "");
    ProcessResult r = runConverter({dir.file("design.json")});
    EXPECT_EQ(r.exitCode, 2);
    // Only one banner after the reading line, where a missing section gives two: a structural
    // error raises the reader alert alone.
    EXPECT_EQ(r.out, kBanner + "Reading MORV file....." + kBanner);
    const std::string at = dir.file("design.json") + ":" + c.line;
    // The diagnostic starts a line of its own after "Reading MORV file.....".
    EXPECT_EQ(r.err,
              "\n" + at + ": " + c.diagnostic + "\nError: JReader error\nPress Enter -->" + at + ": " +
                  c.diagnostic + "\n    " + c.advice + "\nSummary: stopped by \"JReader error\" at " + at +
                  ".\n  Converted before the stop: 0 levels, 0 events, 0 monsters, 0 spells and 0 items.\n"
                  "  Not written: monsters.txt, spells.txt, items.txt, GlobalData.txt, Classes.txt.\n"
                  "  JReaderErrors.txt holds the reports up to the stop.\n"
                  "  1 message:\n    1  " +
                  c.pattern + "  (line " + c.line + ")\n");
  }
}

TEST(Cli, CrLfLineEndsAreNamedInTheDiagnostic) {
  ScratchDir dir;
  dir.write("design.json", "{\r\n  \"art\": []\r\n}\r\n");
  dir.write("MORVArtMap.txt", "");
  ProcessResult r = runConverter({"--no-pause", dir.file("design.json")});
  EXPECT_EQ(r.exitCode, 2);
  // Compares only the first diagnostic. The error text opens with a line break, so the search
  // starts at 1 to skip it, and the + 1 keeps the closing break. If no break were found, npos + 1
  // wraps to 0 and the empty result fails the comparison.
  EXPECT_EQ(
      r.err.substr(0, r.err.find('\n', 1) + 1),
      "\n" + dir.file("design.json") +
          ":1: parsing stopped: member name '\\r' is not followed by a colon (found 'art'); the file has "
          "CR LF line ends, which the reader does not accept\n");
  // The early end of parsing is not itself an alert: the run goes on with what was read, here
  // nothing, and reports "art" as the first missing section.
  EXPECT_NE(r.out.find("Cannot find data named art\n"), std::string::npos);
}

// A parse that stops early leaves the later sections unread; the two alerts that follow get a last
// line that points back at the damage.
TEST(Cli, ADesignDamagedBeforeASectionEndsWithANoteOnTheTwoAlerts) {
  ScratchDir dir;
  dir.write("design.json", "{\n  \"art\": [],\n  \"sounds\": [],\n  \"monsters\" []\n}\n");
  dir.write("MORVArtMap.txt", "");
  ProcessResult r = runConverter({"--no-pause", "design.json"}, "", 60, dir.path());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, kBanner + "Reading MORV file....." +
                       "Cannot find data named monsters\n   Error occurred at line number 1\n\n" + kBanner +
                       kBanner);
  // The order matters: the parser's diagnostic, the two alerts, the note tying them to the damage,
  // the advice, then the summary. The summary lists the missing-section report under what was lost
  // and counts only the parser's message as a problem of its own.
  EXPECT_EQ(
      r.err,
      "\ndesign.json:4: parsing stopped: member name 'monsters' is not followed by a colon (found '[')\n"
      "Error: Import Internal Error\n"
      "Error: JReader error\n"
      "design.json:4: note: the design file is damaged here; the sections after this line could not be "
      "read, hence \"Import Internal Error\" and \"JReader error\"\n"
      "design.json:4: Import Internal Error\n"
      "    The design file could not be read past this line, so the sections after it are missing: mend the "
      "file there.\n"
      "Summary: stopped by \"Import Internal Error\" at design.json:4.\n"
      "  The design file was read only up to design.json:4: parsing stopped: member name 'monsters' is not "
      "followed by a colon (found '[').\n"
      "    A colon is missing after the member's name, or a comma between two values: mend the file there.\n"
      "    Lost with the rest of the file: \"monsters\", \"spells\", \"items\", \"levels\" and \"global\".\n"
      "    1 report follows from what was lost:\n"
      "        1  Cannot find data named %s  (line 1)\n"
      "  Converted before the stop: 0 levels, 0 events, 0 monsters, 0 spells and 0 items.\n"
      "  Written from the part of the design that could be read: monsters.txt.\n"
      "  Not written: spells.txt, items.txt, GlobalData.txt, Classes.txt.\n"
      "  JReaderErrors.txt holds the reports up to the stop.\n"
      "  1 message:\n"
      "    1  parsing stopped: member name %s is not followed by a colon (found %s)  (line 4)\n");
}

TEST(Cli, AReportLogThatCannotBeCreatedStopsTheRun) {
  ScratchDir dir;
  dir.write("design.json", kMinimalDesign);
  dir.write("MORVArtMap.txt", "");
  // A folder with the log's name makes opening it for writing fail for any user, whereas
  // permission bits would not hold back a privileged one.
  std::filesystem::create_directory(dir.file("JReaderErrors.txt"));
  ProcessResult r = runConverter({dir.file("design.json")});
  EXPECT_EQ(r.exitCode, 2);
  // No "Reading MORV file.....": the log is opened before the design is read, so this stop leaves
  // nothing converted and prints no summary.
  EXPECT_EQ(r.out, kBanner + kBanner);
  EXPECT_EQ(r.err,
            "Error: Cannot open output file 'JReaderErrors.txt'\nPress Enter -->"
            "convertmorv: Cannot open output file 'JReaderErrors.txt'\n"
            "    '" + dir.path() + "/' holds a folder named JReaderErrors.txt (Is a directory): rename or remove it, "
            "or convert into another folder.\n");
}

TEST(Cli, TheTreeIsReleasedAfterEnterWithItsDots) {
  std::string art = "\"art\": [";
  for (int i = 0; i < 1998; ++i) art += "{},";
  std::string design = morv::testing::completeDesign();
  // Replaces the 8 characters of "art": [ with the same opening followed by 1998 empty objects,
  // leaving the rest of the design as it was. If completeDesign() no longer spelled it this way,
  // find would give npos and replace would throw, so the test could not pass on the small design.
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
  // Two faulty lines, each with a quote that is never closed, to show that reading goes on after
  // the first error.
  dir.write("MORVArtMap.txt", "\"open\n\"again\n");
  // One line break answers the pause after the first syntax error, the other the closing prompt;
  // the second error asks for nothing.
  ProcessResult r = runConverter({dir.file("design.json")}, "\n\n");
  EXPECT_EQ(r.exitCode, 0);
  // Both errors stand before "Reading MORV file.....", as the art map is read ahead of the design.
  // Neither stops the run, which still ends with exit code 0.
  EXPECT_EQ(r.out, kBanner +
                       "syntax error in string:\n\"open\n\nPress Enter -->"
                       "syntax error in string:\n\"again\n\n"
                       "Reading MORV file....." +
                       kDone);
}

}  // namespace
}  // namespace morv
