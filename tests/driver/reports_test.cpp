// What a run tells a designer beyond the reports on standard output: the summary at its end, where
// a stop happened and what to do, the --report records; and the options that change where the
// files go (--output-dir), whether they are written at all (--check) and what is printed (--quiet).
// Without these options standard output and every file stay as they were (the sample test).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/messages.h"
#include "core/text.h"
#include "json/document.h"
#include "support/designs.h"
#include "support/run_process.h"
#include "support/strict_json.h"
#include "support/test_files.h"

namespace morv {
namespace {

using morv::testing::JsonValue;
using morv::testing::ProcessResult;
using morv::testing::readFile;
using morv::testing::runConverter;
using morv::testing::ScratchDir;

namespace fs = std::filesystem;

// A run prints this line first and again just before "All Done.", so the tests use it for both
// ends of standard output.
const std::string kBanner = "I am ConvertMORV version 1.0007\n";

// A level of a map `width` x 1 on two lines, then one line for each of its events. Its second
// cell lies at `x` and has the members `cell` as well.
std::string level(int id, const std::vector<std::string>& events, int width = 2, int x = 1,
                  const std::string& cell = {}) {
  // The first line takes the configuration and the grid, the second opens "events"; the line
  // numbers expected in the tests count on that. Nothing here compares x with width, so a caller
  // can place the second cell outside the map.
  std::string text = "{\"id\":" + std::to_string(id) +
                     ",\"config\":{\"name\":\"L\",\"map_width\":" + std::to_string(width) +
                     ",\"map_height\":1,\"is_overland\":0,\"art_slots\":{\"camp\":\"camp\",\"Wall_1\":"
                     "\"walls\"},\"entry_points\":[{\"id\":0,\"facing\":\"east\",\"x\":0,\"y\":0}],"
                     "\"zones\":[{\"id\":1,\"name\":\"Z\"}],\"step_events\":[],\"rest_events\":[]},"
                     "\"map_grid\":[{\"x\":0,\"y\":0,\"zone\":1,\"event_id\":1},{\"x\":" +
                     std::to_string(x) + ",\"y\":0,\"zone\":1" + cell + "}],\n\"events\":[";
  // Each event brings the line break before it, and the closing brackets stay on the last event's
  // line. A level with N events therefore takes N + 2 lines.
  for (size_t i = 0; i < events.size(); ++i) text += (i == 0 ? "\n" : ",\n") + events[i];
  return text + "]}";
}

// The design: its first level from line 3 on, its second after the first's events.
std::string design(const std::string& first, const std::string& second) {
  return "{\"art\":[],\"sounds\":[],\"monsters\":[],\"spells\":[],\"items\":[{\"name\":\"Sword\",\"id\":"
         "\"1\"}],\n"
         "\"levels\":[\n" +
         first + ",\n" + second + "\n],\"global\":{\"design_name\":\"J\",\"start_level\":1}}\n";
}

// The chain leads to the town, which no map cell names.
const std::string kChain = R"({"id":1,"type":"Chain","trigger":"always","details":{"chain_event":"2"}})";
const std::string kTown =
    R"({"id":2,"type":"Small Town","trigger":"always","details":{"has_inn":1,"has_shop":1}})";
std::string text(int id) {
  return R"({"id":)" + std::to_string(id) +
         R"(,"type":"Text Statement","trigger":"always","details":{"text":"Hi","picture":"skeleton"}})";
}
const std::string kNull = R"({"id":4,"type":"Null","trigger":"always","details":{}})";

// Two levels with reports of many kinds, an art-map miss of a picture twice, a wall that the level
// does not define and a small town.
const std::string kGoodDesign =
    design(level(1, {kChain, kTown}, 2, 1, ",\"wall_north\":\"brick\""), level(2, {text(3), text(4)}));

const std::string kArtMap = "\"camp\" \"camp.png\"\n\"walls\" \"w.png\" \"d.png\"\n";

// kGoodDesign's warnings: its second level has no event 1 for its first cell, and no cell for its events.
const std::string kGoodWarnings =
    "design.json:7: warning: level 2: Map cell (0, 0) names event 1, which level 2 does not have\n"
    "    Give the cell's \"event_id\" the id of an event of the level, or 0 for none.\n"
    "design.json:9: warning: level 2, event 3 (Text Statement): Event 3 is on no map cell, and nothing of "
    "level 2 leads to it\n"
    "    The engine puts it at [-1,-1], where the party never comes: put its id on a map cell "
    "(\"event_id\"), "
    "chain to it from another event, or remove it.\n"
    "design.json:10: warning: level 2, event 4 (Text Statement): Event 4 is on no map cell, and nothing of "
    "level 2 leads to it\n"
    "    The engine puts it at [-1,-1], where the party never comes: put its id on a map cell "
    "(\"event_id\"), "
    "chain to it from another event, or remove it.\n";
const std::string kGoodWarningGroups =
    "  3 warnings, by message:\n"
    "    2  Event %d is on no map cell, and nothing of level %d leads to it  (lines 9, 10)\n"
    "    1  Map cell (%d, %d) names event %d, which level %d does not have  (line 7)\n";

// The groups of kGoodDesign's reports and messages.
const std::string kGoodGroups =
    "  110 reports and 13 other messages, by message:\n"
    "    106  Cannot find data named %s  (lines 1, 3, 6, ...)\n"
    "     10  Cannot determine Art Mapping for %s  (lines 3, 7)\n"
    "      2  Cannot determine Picture distance  (lines 9, 10)\n"
    "      2  Unable to map graphic for picture '%s'  (lines 9, 10)\n"
    "      1  Cannot determine readied location of %s  (line 1)\n"
    "      1  Cannot determine weapon type of \"%s\"  (line 1)\n"
    "      1  Cannot determine wall graphic mapping for %s  (line 3)\n";

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted before they are compared with
  // a fixed list. The sort goes by bytes, which puts capitals first: "MORVArtMap.txt" stands
  // before "design.json".
  std::sort(names.begin(), names.end());
  return names;
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> contentsOf(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    // A folder gets a marker in place of bytes, so one that appears or vanishes still makes two
    // maps differ.
    files[entry.path().filename().string()] =
        entry.is_regular_file() ? readFile(entry.path().string()) : "(folder)";
  }
  return files;
}

// Both inputs are written at each call, so a test that wants another art map has to write it
// afterwards.
void writeDesign(const ScratchDir& dir, const std::string& text) {
  dir.write("design.json", text);
  dir.write("MORVArtMap.txt", kArtMap);
}

// The lines of a --report file, each read back with a strict JSON parser and checked for the members
// every record has, in their order.
std::vector<JsonValue> records(const std::string& path) {
  const std::string text = readFile(path);
  std::vector<JsonValue> out;
  EXPECT_TRUE(text.empty() || text.back() == '\n');
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    JsonValue value;
    std::string error;
    EXPECT_TRUE(morv::testing::parseJson(text.substr(start, end - start), value, error))
        << error << " in " << text.substr(start, end - start);
    EXPECT_EQ(value.names(), (std::vector<std::string>{"kind", "message", "pattern", "line", "level", "event",
                                                       "type", "file", "advice", "member_line", "value"}));
    out.push_back(std::move(value));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return out;
}

TEST(Summary, OfACompleteRunCountsGroupsAndNamesOlderFiles) {
  ScratchDir dir;
  writeDesign(dir, kGoodDesign);
  dir.write("Level005.txt", "an older level\n");
  dir.write("Level5.txt", "not a name the converter writes\n");
  ProcessResult r = runConverter({"--no-pause", "design.json"}, "", 60, dir.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(
      r.err,
      kGoodWarnings +
          "Summary: complete.\n"
          "  Converted: 2 levels, 4 events (1 small town became 3 events), 0 monsters, 0 spells "
          "and 1 item.\n"
          "  Written in the current folder: JReaderErrors.txt, monsters.txt, spells.txt, items.txt, "
          "Level001.txt, Level002.txt, GlobalData.txt, Classes.txt.\n"
          "  Not from this run (older files of the output names, left as they were): Level005.txt.\n" +
          kGoodWarningGroups + kGoodGroups +
          "  Every report is in JReaderErrors.txt, with its design line; the other messages are not.\n");
  EXPECT_EQ(dir.read("Level005.txt"), "an older level\n");
}

TEST(Summary, OfARunWithoutTheClassDatabaseSaysSoBesideAllDone) {
  ScratchDir dir;
  writeDesign(dir, kGoodDesign);
  fs::create_directory(dir.file("Classes.txt"));
  ProcessResult r = runConverter({"--no-pause", "design.json"}, "", 60, dir.path());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(
      r.err,
      kGoodWarnings +
          "convertmorv: not written: Classes.txt\n"
          "Summary: complete, but not every file was written (exit code 2).\n"
          "  Converted: 2 levels, 4 events (1 small town became 3 events), 0 monsters, 0 spells and 1 item.\n"
          "  Written in the current folder: JReaderErrors.txt, monsters.txt, spells.txt, items.txt, "
          "Level001.txt, Level002.txt, GlobalData.txt.\n"
          "  Not written, as it could not be created: Classes.txt; the files beside it are complete.\n" +
          kGoodWarningGroups +
          "  109 reports and 14 other messages, by message:\n"
          "    105  Cannot find data named %s  (lines 1, 3, 6, ...)\n"
          "     10  Cannot determine Art Mapping for %s  (lines 3, 7)\n"
          "      2  Cannot determine Picture distance  (lines 9, 10)\n"
          "      2  Unable to map graphic for picture '%s'  (lines 9, 10)\n"
          "      1  Cannot determine readied location of %s  (line 1)\n"
          "      1  Cannot determine weapon type of \"%s\"  (line 1)\n"
          "      1  Cannot determine wall graphic mapping for %s  (line 3)\n"
          "      1  Cannot open file Classes.txt for writing\n"
          "  Every report is in JReaderErrors.txt, with its design line; the other messages are not.\n");
  const std::string end = kBanner + "All Done.  Press Enter -->";
  EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end);
}

// A stop says where it happened, in the design and in the conversion, what it means and what to do,
// then which files the run left and how.
TEST(Summary, OfAStoppedRunTellsWhereAndWhatToDoAndWhichFiles) {
  struct Case {
    const char* what;
    std::string design;
    std::string err;
  } cases[] = {
      {"a Null event", design(level(1, {text(1)}), level(2, {text(3), kNull})),
       "Error: Not Implemetned cd941\n"
       "Error: JReader error\n"
       "design.json:9: level 2, event 4 (Null): Not Implemetned cd941\n"
       "    The engine has no Null event: remove the event or give it another type.\n"
       "Summary: stopped by \"Not Implemetned cd941\" at design.json:9, level 2, event 4 (Null).\n"
       "  Converted before the stop: 1 level, 2 events, 0 monsters, 0 spells and 1 item.\n"
       "  Complete in the current folder: monsters.txt, spells.txt, items.txt, Level001.txt.\n"
       "  Partial, written as far as the stop: Level002.txt.\n"
       "  Not written: GlobalData.txt, Classes.txt.\n"
       "  JReaderErrors.txt holds the reports up to the stop.\n"},
      {"a map too large", design(level(1, {text(1)}), level(2, {text(3)}, 101)),
       "Error: Map too large\n"
       "Error: JReader error\n"
       "design.json:6: level 2: Map too large\n"
       "    The map is 101 x 1 (map_width x map_height); the largest the engine takes is 100 x 100: make the "
       "map smaller.\n"
       "Summary: stopped by \"Map too large\" at design.json:6, level 2.\n"
       "  Converted before the stop: 1 level, 1 event, 0 monsters, 0 spells and 1 item.\n"
       "  Complete in the current folder: monsters.txt, spells.txt, items.txt, Level001.txt.\n"
       "  Partial, written as far as the stop: Level002.txt.\n"
       "  Not written: GlobalData.txt, Classes.txt.\n"
       "  JReaderErrors.txt holds the reports up to the stop.\n"},
      {"a cell outside the map", design(level(1, {text(1)}, 2, 100), level(2, {text(3)})),
       "Error: Cell outside map boundaries\n"
       "Error: JReader error\n"
       "design.json:3: level 1: Cell outside map boundaries\n"
       "    The map cell at x 100, y 0 lies outside the map, whose x and y go from 0 to 99: correct the "
       "cell.\n"
       "Summary: stopped by \"Cell outside map boundaries\" at design.json:3, level 1.\n"
       "  Converted before the stop: 0 levels, 0 events, 0 monsters, 0 spells and 1 item.\n"
       "  Complete in the current folder: monsters.txt, spells.txt, items.txt.\n"
       "  Partial, written as far as the stop: Level001.txt.\n"
       "  Not written: Level002.txt, GlobalData.txt, Classes.txt.\n"
       "  JReaderErrors.txt holds the reports up to the stop.\n"},
      {"an event that is no object, below its array",
       design(level(1, {text(1)}), level(2, {text(3), "\"text\""})),
       "design.json:9: Expected an open Brace\n"
       "Error: JReader error\n"
       "design.json:9: level 2: Expected an open Brace\n"
       "    Element 2 of \"events\" must be an object in braces, but is a value: correct it.\n"
       "Summary: stopped by \"JReader error\" at design.json:9, level 2.\n"
       "  Converted before the stop: 1 level, 1 event, 0 monsters, 0 spells and 1 item.\n"
       "  Complete in the current folder: monsters.txt, spells.txt, items.txt, Level001.txt.\n"
       "  Partial, written as far as the stop: Level002.txt.\n"
       "  Not written: GlobalData.txt, Classes.txt.\n"
       "  JReaderErrors.txt holds the reports up to the stop.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* jobs : {"--jobs=1", "--jobs=4"}) {
      SCOPED_TRACE(jobs);
      ScratchDir dir;
      writeDesign(dir, c.design);
      ProcessResult r = runConverter({"--no-pause", jobs, "design.json"}, "", 60, dir.path());
      EXPECT_EQ(r.exitCode, 2);
      // The summary's groups of reports are the complete run's business; here what comes before.
      const size_t groups = r.err.find(" by message:\n");
      const size_t cut = r.err.rfind('\n', groups);
      ASSERT_NE(groups, std::string::npos);
      EXPECT_EQ(r.err.substr(0, cut + 1), c.err);
    }
  }
}

// A design whose reading ends early, in its second level, says so first: where, why, what was lost,
// the reports that follow from it; the files written without their sections are not called complete,
// and the level read whole before the damage is among those not written. A missing closing brace is
// named at the line it is missing from.
TEST(Summary, OfADesignReadInPartSaysSoFirst) {
  const std::string event = text(3);
  std::string second =
      level(2, {event.substr(0, event.size() - 1), text(4)});  // the event's brace is missing
  const std::string cut =
      "{\"art\":[],\"sounds\":[],\"monsters\":[],\"spells\":[],\"items\":[],\n\"levels\":[\n" +
      level(1, {text(1)}) + ",\n" + second + ",\n" + level(3, {text(1)}) +
      "\n],\n\"global\":{\"design_name\":\"J\",\"start_level\":1}}\n";
  std::string errOfOne;
  for (const char* jobs : {"--jobs=1", "--jobs=4"}) {
    SCOPED_TRACE(jobs);
    ScratchDir dir;
    writeDesign(dir, cut);
    ProcessResult r = runConverter({"--no-pause", jobs, "design.json"}, "", 60, dir.path());
    EXPECT_EQ(r.exitCode, 2);
    const size_t summary = r.err.find("Summary: ");
    ASSERT_NE(summary, std::string::npos) << r.err;
    EXPECT_EQ(r.err.rfind("\ndesign.json:8: parsing stopped: '{' cannot start a member\n", 0), 0u) << r.err;
    EXPECT_EQ(
        r.err.substr(summary),
        "Summary: stopped by \"Import Internal Error\" at design.json:8.\n"
        "  The design file was read only up to design.json:8: parsing stopped: '{' cannot start a member.\n"
        "    A member must begin with its name in double quotes: a closing brace or bracket is missing at "
        "the "
        "end of this line, or a comma too many; mend the file there.\n"
        "    Lost with the rest of the file: \"levels\" (from line 2, with the 1 level read whole before the "
        "stop) and \"global\".\n"
        "    30 reports follow from what was lost:\n"
        "        30  Cannot find data named %s  (line 1)\n"
        "  Converted before the stop: 0 levels, 0 events, 0 monsters, 0 spells and 0 items.\n"
        "  Complete in the current folder: monsters.txt, spells.txt, items.txt.\n"
        "  Written from the part of the design that could be read: GlobalData.txt.\n"
        "  Not written: Level001.txt, Classes.txt.\n"
        "  JReaderErrors.txt holds the reports up to the stop.\n"
        "  1 message:\n"
        "    1  parsing stopped: %s cannot start a member  (line 8)\n")
        << r.err;
    if (errOfOne.empty()) {
      errOfOne = r.err;
    } else {
      EXPECT_EQ(r.err, errOfOne);
    }
  }
}

// A line end in a folder's name is shown escaped: every line of the summary stays one line.
TEST(Summary, ShowsALineEndInAFoldersNameEscaped) {
  ScratchDir dir;
  fs::create_directory(dir.file("two\nlines"));
  dir.write("two\nlines/design.json", morv::testing::completeDesign());
  dir.write("two\nlines/MORVArtMap.txt", "");
  ProcessResult r = runConverter({"--no-pause", "two\nlines/design.json"}, "", 60, dir.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.err.find("\n  Written in 'two\\nlines/': JReaderErrors.txt, "), std::string::npos) << r.err;
  size_t lines = 0;
  for (char c : r.err) lines += c == '\n';
  EXPECT_EQ(lines, 5u) << r.err;
}

TEST(Summary, NamesTheOlderFilesOfAStoppedRun) {
  ScratchDir dir;
  writeDesign(dir, design(level(1, {kNull}), level(2, {text(3)})));
  dir.write("Level002.txt", "from an earlier run\n");
  dir.write("GlobalData.txt", "from an earlier run\n");
  ProcessResult r = runConverter({"--no-pause", "design.json"}, "", 60, dir.path());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("  Partial, written as far as the stop: Level001.txt.\n"
                       "  Not written: Level002.txt, GlobalData.txt, Classes.txt.\n"
                       "  JReaderErrors.txt holds the reports up to the stop.\n"
                       "  Not from this run (older files of the output names, left as they were): "
                       "GlobalData.txt, Level002.txt.\n"),
            std::string::npos)
      << r.err;
}

// The note and the advice say how to mend the file with what every system has: sed, PowerShell.
TEST(StopPlace, ACrLfDesignIsToldHowToMendIt) {
  ScratchDir dir;
  writeDesign(dir, "{\r\n  \"art\": []\r\n}\r\n");
  ProcessResult r = runConverter({"--no-pause", "--quiet", "design.json"}, "", 60, dir.path());
  EXPECT_EQ(r.exitCode, 2);
  const std::string advice = std::string(json::kCrLfAdvice) + "\n";
  EXPECT_EQ(
      r.err,
      "\ndesign.json:1: parsing stopped: member name '\\r' is not followed by a colon (found 'art'); the "
      "file has CR LF line ends, which the reader does not accept\n"
      "design.json:1: note: the design tool writes LF line ends; save the file with LF line ends (on Linux "
      "or "
      "macOS: sed -i 's/\\r$//' 'design.json'; in Windows PowerShell: (Get-Content 'design.json' "
      "-Raw).Replace(\"`r`n\", \"`n\") | Set-Content -NoNewline 'design.json') and run the conversion again\n"
      "Error: Import Internal Error\n"
      "Error: JReader error\n"
      "design.json:1: note: the design file is damaged here; the sections after this line could not be "
      "read, hence \"Import Internal Error\" and \"JReader error\"\n"
      "design.json:1: Import Internal Error\n"
      "    " +
          advice);
  EXPECT_NE(advice.find("sed -i 's/\\r$//' FILE"), std::string::npos);

  // A file that starts with its line end: the carriage return is its first token, on line 1.
  writeDesign(dir, "\r\n{\"art\": []}\r\n");
  r = runConverter({"--no-pause", "--quiet", "design.json"}, "", 60, dir.path());
  EXPECT_EQ(r.err,
            "\ndesign.json:1: File missing open '{' (found '\\r')\n"
            "Error: JReader error\n"
            "design.json:1: File missing open '{' (found '\\r')\n"
            "    " +
                advice);
}

// A design saved with a byte-order mark stops at its first line with a word on the mark.
TEST(StopPlace, AByteOrderMarkIsNamed) {
  ScratchDir dir;
  writeDesign(dir, "\xEF\xBB\xBF{\n  \"art\": []\n}\n");
  for (const char* jobs : {"--jobs=1", "--jobs=4"}) {
    ProcessResult r = runConverter({"--no-pause", "--quiet", jobs, "design.json"}, "", 60, dir.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err,
              "\ndesign.json:1: File missing open '{' (found '\xEF\xBB\xBF{')\n"
              "Error: JReader error\n"
              "design.json:1: File missing open '{' (found '\xEF\xBB\xBF{')\n"
              "    " +
                  std::string(json::kByteOrderMarkAdvice) + "\n");
  }
}

// The comma is missing at the end of the line before what follows it.
TEST(StopPlace, AMissingCommaIsNamedWithWhatFollowsIt) {
  ScratchDir dir;
  writeDesign(dir, "{\n  \"art\": []\n  \"sounds\": []\n}\n");
  ProcessResult r = runConverter({"--no-pause", "--quiet", "design.json"}, "", 60, dir.path());
  EXPECT_EQ(r.err,
            "\ndesign.json:2: List not properly terminated (found 'sounds')\n"
            "Error: JReader error\n"
            "design.json:2: List not properly terminated (found 'sounds')\n"
            "    A comma or a closing brace is missing before 'sounds': add the one that belongs there.\n");
}

TEST(StopPlace, AMissingSectionIsNamed) {
  ScratchDir dir;
  writeDesign(dir, "{\"art\":[],\"sounds\":[],\"monsters\":[],\"spells\":[],\"items\":[],\n\"global\":{}}\n");
  const std::string report = dir.file("report.jsonl");
  ProcessResult r =
      runConverter({"--no-pause", "--quiet", "--report", report, "design.json"}, "", 60, dir.path());
  EXPECT_EQ(r.exitCode, 2);
  // The same sentence is expected on standard error and in the stop's record, so the two cannot
  // drift apart.
  const std::string advice =
      "The design has no \"levels\" section: export the design again with its levels, or add a \"levels\" "
      "array.";
  EXPECT_EQ(r.err.substr(r.err.find("design.json:1: ")),
            "design.json:1: Import Internal Error\n    " + advice + "\n");
  const std::vector<JsonValue> lines = records(report);
  ASSERT_FALSE(lines.empty());
  const JsonValue& stop = lines.back();
  EXPECT_EQ(stop["kind"].text, "stop");
  EXPECT_EQ(stop["message"].text, "Import Internal Error");
  EXPECT_EQ(stop["line"].number, 1);
  // A missing section belongs to no level and to no output file. Both members are still there, as
  // JSON null, since records checks that each line has the full list of names.
  EXPECT_TRUE(stop["level"].isNull());
  EXPECT_TRUE(stop["file"].isNull());
  EXPECT_EQ(stop["advice"].text, advice);
}

TEST(ArtMapLines, AreNamedWithTheArtMapsLine) {
  ScratchDir dir;
  writeDesign(dir, kGoodDesign);
  dir.write("MORVArtMap.txt", kArtMap + "\"a\", \"b\"\n\n\t\"tab\"\n\"a\" \"b\" \"cd\n");
  ProcessResult r = runConverter({"--no-pause", "--quiet", "design.json"}, "\n", 60, dir.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(
      r.err,
      "MORVArtMap.txt:3: ',' at column 4 begins no field: fields are texts in double quotes, separated by "
      "spaces (no tabs, commas or comments); the rest of the line is left out\n"
      "MORVArtMap.txt:5: '\\t' at column 1 begins no field: fields are texts in double quotes, separated by "
      "spaces (no tabs, commas or comments); the rest of the line is left out\n"
      "MORVArtMap.txt:6: the field that begins at column 9 has no closing double quote: close it; the "
      "fields before it are kept, the rest of the line is left out\n");
  // --quiet leaves the messages off standard output, but not the wait they make.
  EXPECT_EQ(r.out.substr(0, kBanner.size() + 15), kBanner + "Press Enter -->");
}

// --check converts the whole design and creates or changes no file; the exit code says whether the
// design had reports, or stopped.
TEST(Check, WritesNothingAndGivesTheDesignsState) {
  struct Case {
    const char* what;
    std::string design;
    int exitCode;
  } cases[] = {
      {"no report", morv::testing::completeDesign(), 0},
      {"reports", kGoodDesign, 1},
      {"a stop", design(level(1, {kNull}), level(2, {text(3)})), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    writeDesign(dir, c.design);
    dir.write("Level001.txt", "an older level\n");
    dir.write("JReaderErrors.txt", "older reports\n");
    const std::map<std::string, std::string> before = contentsOf(dir.path());
    ScratchDir reports;
    ProcessResult r = runConverter(
        {"--no-pause", "--check", "--report", reports.file("r.jsonl"), "design.json"}, "", 60, dir.path());
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(contentsOf(dir.path()), before);
    // The run, its standard output and its records are a normal run's.
    ScratchDir normal;
    writeDesign(normal, c.design);
    ProcessResult n = runConverter({"--no-pause", "--report", reports.file("n.jsonl"), "design.json"}, "", 60,
                                   normal.path());
    if (c.exitCode < 2) {
      EXPECT_EQ(r.out, n.out);
      EXPECT_EQ(reports.read("r.jsonl"), reports.read("n.jsonl"));
    } else {
      // A check goes on after a stop inside a level: what it prints and records is the normal run's up
      // to the stop (whose last alert comes only at the end of the check).
      const std::string beforeLastAlert = n.out.substr(0, n.out.size() - kBanner.size());
      EXPECT_EQ(r.out.substr(0, beforeLastAlert.size()), beforeLastAlert);
      EXPECT_NE(r.out.find("Converting level 2\n", beforeLastAlert.size()), std::string::npos);
      const std::string normalRecords = reports.read("n.jsonl");
      EXPECT_EQ(reports.read("r.jsonl").substr(0, normalRecords.size()), normalRecords);
    }
    EXPECT_EQ(records(reports.file("r.jsonl")).empty(), c.exitCode == 0);
  }
}

// A check goes on after a stop inside a level, with the next level and the stages after the levels,
// and tells every stop; the same with one job and with four.
TEST(Check, FindsTheStopOfEveryLevel) {
  const std::string design =
      "{\"art\":[],\"sounds\":[],\"monsters\":[],\"spells\":[],\"items\":[],\n\"levels\":[\n" +
      level(1, {text(1)}, 101) + ",\n" + level(2, {text(2)}, 2, 100) + ",\n" + R"({"id":3,"config":"none"})" +
      ",\n" + level(4, {text(1), kNull}) + ",\n" + level(5, {text(1)}) +
      "\n],\"global\":{\"design_name\":\"J\",\"start_level\":5}}\n";
  std::string errOfOne;
  std::string recordsOfOne;
  for (const char* jobs : {"--jobs=1", "--jobs=4"}) {
    SCOPED_TRACE(jobs);
    ScratchDir dir;
    writeDesign(dir, design);
    ProcessResult r = runConverter({"--no-pause", "--check", jobs, "--report", "r.jsonl", "design.json"}, "",
                                   60, dir.path());
    EXPECT_EQ(r.exitCode, 2);
    std::vector<std::string> stops;
    for (const JsonValue& record : records(dir.file("r.jsonl"))) {
      if (record["kind"].text != "stop") continue;
      stops.push_back(record["message"].text + " at " +
                      std::to_string(static_cast<int>(record["line"].number)) + ", level " +
                      std::to_string(static_cast<int>(record["level"].number)));
    }
    EXPECT_EQ(stops, (std::vector<std::string>{
                         "Map too large at 3, level 1", "Cell outside map boundaries at 6, level 2",
                         "JReader error at 9, level 3", "Not Implemetned cd941 at 13, level 4"}));
    // Each stop is told where it happens; the summary begins with the first and counts them all.
    for (const char* told :
         {"design.json:3: level 1: Map too large\n", "design.json:6: level 2: Cell outside map boundaries\n",
          "design.json:9: level 3: Expected an open Brace\n",
          "design.json:13: level 4, event 4 (Null): Not Implemetned cd941\n"}) {
      EXPECT_NE(r.err.find(told), std::string::npos) << told << r.err;
    }
    EXPECT_NE(
        r.err.find(
            "Summary of the check (no file was written): stopped 4 times, first by \"Map too large\" at "
            "design.json:3, level 1.\n"
            "  Converted: 1 level, 2 events, 0 monsters, 0 spells and 0 items.\n"
            "  Would be complete in the current folder: monsters.txt, spells.txt, items.txt, Level005.txt, "
            "GlobalData.txt, Classes.txt.\n"
            "  Would be partial, written as far as the stop: Level001.txt, Level002.txt, Level003.txt, "
            "Level004.txt.\n"),
        std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("  4 stops, by message:\n"), std::string::npos) << r.err;
    if (errOfOne.empty()) {
      errOfOne = r.err;
      recordsOfOne = dir.read("r.jsonl");
    } else {
      EXPECT_EQ(r.err, errOfOne);
      EXPECT_EQ(dir.read("r.jsonl"), recordsOfOne);
    }
  }
}

// A check creates nothing, but finds where the run could not create its files and stops there as the
// run does: a file given to -o as the output folder, a folder that is not writable, a folder of an
// output's name. The same stop, exit code and place, with one job and with four.
TEST(Check, FindsWhereTheRunCouldNotCreateItsFiles) {
  struct Case {
    const char* what;
    std::function<void(const ScratchDir&)> prepare;
    std::vector<std::string> args;
    std::string stop;    // what the stop's place line says
    std::string advice;  // how its advice begins
  };
  const bool root = geteuid() == 0;
  const std::vector<Case> cases = {
      {"-o names a file",
       [](const ScratchDir& dir) { dir.write("somefile", "x"); },
       {"-o", "somefile"},
       "convertmorv: Cannot open output file 'JReaderErrors.txt'\n",
       "    'somefile/' cannot be the output folder (Not a directory): a file of that name is in the way"},
      {"a folder that is not writable",
       [](const ScratchDir& dir) {
         fs::create_directory(dir.file("locked"));
         fs::permissions(dir.file("locked"), fs::perms::owner_read | fs::perms::owner_exec |
                                                 fs::perms::group_read | fs::perms::group_exec |
                                                 fs::perms::others_read | fs::perms::others_exec);
       },
       {"-o", "locked"},
       "convertmorv: Cannot open output file 'JReaderErrors.txt'\n",
       "    JReaderErrors.txt could not be created in 'locked/' (Permission denied)"},
      {"a folder of a level file's name",
       [](const ScratchDir& dir) { fs::create_directory(dir.file("Level002.txt")); },
       {},
       "design.json:7: level 2: Cannot open output file 'Level002.txt'\n",
       "    the current folder holds a folder named Level002.txt (Is a directory)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::string> errs;
    for (const char* mode : {"--check", "run"}) {
      for (const char* jobs : {"--jobs=1", "--jobs=4"}) {
        SCOPED_TRACE(std::string(mode) + " " + jobs);
        ScratchDir dir;
        writeDesign(dir, kGoodDesign);
        c.prepare(dir);
        // A folder's permissions keep out anyone but root: the run goes as nobody when the tests run as root.
        fs::permissions(dir.path(), fs::perms::all);
        std::vector<std::string> args = {"--no-pause", jobs};
        if (std::string(mode) == "--check") args.push_back("--check");
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("design.json");
        const std::map<std::string, std::string> before = contentsOf(dir.path());
        std::vector<std::string> command = {"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                            MORV_BINARY};
        command.insert(command.end(), args.begin(), args.end());
        ProcessResult r = root ? morv::testing::runProcess("/usr/bin/setpriv", command, "", 60, dir.path())
                               : runConverter(args, "", 60, dir.path());
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find(c.stop + c.advice), std::string::npos) << r.err;
        if (std::string(mode) == "--check") {
          EXPECT_EQ(contentsOf(dir.path()), before);
        }
        errs[cat(mode, jobs)] = r.err;
      }
    }
    EXPECT_EQ(errs["--check--jobs=1"], errs["--check--jobs=4"]);
  }
}

TEST(Check, SaysWhatItWouldWrite) {
  ScratchDir dir;
  writeDesign(dir, kGoodDesign);
  dir.write("Level005.txt", "an older level\n");
  ProcessResult r = runConverter({"--no-pause", "--check", "design.json"}, "", 60, dir.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(
      r.err,
      kGoodWarnings +
          "Summary of the check (no file was written): complete.\n"
          "  Converted: 2 levels, 4 events (1 small town became 3 events), 0 monsters, 0 spells and 1 item.\n"
          "  Would be written in the current folder: JReaderErrors.txt, monsters.txt, spells.txt, items.txt, "
          "Level001.txt, Level002.txt, GlobalData.txt, Classes.txt.\n"
          "  Not from this run (older files of the output names, left as they were): Level005.txt.\n" +
          kGoodWarningGroups + kGoodGroups);
}

TEST(Check, MakesNoOutputFolder) {
  ScratchDir dir;
  writeDesign(dir, kGoodDesign);
  ProcessResult r =
      runConverter({"--no-pause", "--check", "-o", "made/here", "design.json"}, "", 60, dir.path());
  EXPECT_EQ(r.exitCode, 1);
  // The names from filesIn include folders, so even an empty "made" would show. The exit code 1
  // above comes from the reports of kGoodDesign, not from the folder that does not exist.
  EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"MORVArtMap.txt", "design.json"}));
  EXPECT_NE(r.err.find("\n  Would be written in 'made/here/': JReaderErrors.txt, "), std::string::npos)
      << r.err;
}

// --output-dir puts every file elsewhere, byte for byte what the design folder would get, and
// nothing in the design folder; the design and the art map are still read from there.
TEST(OutputDir, GetsTheFilesOfANormalRun) {
  ScratchDir normal;
  ScratchDir elsewhere;
  ScratchDir out;
  writeDesign(normal, kGoodDesign);
  writeDesign(elsewhere, kGoodDesign);
  ProcessResult n = runConverter({"--no-pause", "design.json"}, "", 60, normal.path());
  const std::string folder = out.file("a/b");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--no-pause", "-o", folder, "design.json"},
        std::vector<std::string>{"--no-pause", "--output-dir=" + folder + "/", "design.json"}}) {
    SCOPED_TRACE(args[1]);
    ProcessResult r = runConverter(args, "", 60, elsewhere.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, n.out);
    EXPECT_EQ(filesIn(elsewhere.path()), (std::vector<std::string>{"MORVArtMap.txt", "design.json"}));
    std::map<std::string, std::string> written = contentsOf(folder);
    std::map<std::string, std::string> expected = contentsOf(normal.path());
    expected.erase("design.json");
    expected.erase("MORVArtMap.txt");
    EXPECT_EQ(written, expected);
    EXPECT_NE(r.err.find("  Written in '" + folder + "/': JReaderErrors.txt, "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("  Every report is in " + folder +
                         "/JReaderErrors.txt, with its design line; the other messages are not.\n"),
              std::string::npos);
  }
  // A folder that cannot be made stops the run as a report log that cannot be created does.
  out.write("file", "x");
  ProcessResult r =
      runConverter({"--no-pause", "-o", out.file("file/sub"), "design.json"}, "", 60, elsewhere.path());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
            "convertmorv: cannot create the output folder '" + out.file("file/sub") + "': Not a directory\n");
  EXPECT_NE(r.err.find("Error: Cannot open output file 'JReaderErrors.txt'\n"), std::string::npos);
}

TEST(Quiet, LeavesReportsOffStandardOutputAndTheSummaryOut) {
  ScratchDir dir;
  ScratchDir loud;
  writeDesign(dir, kGoodDesign);
  writeDesign(loud, kGoodDesign);
  ProcessResult r = runConverter({"--no-pause", "--quiet", "design.json"}, "", 60, dir.path());
  ProcessResult n = runConverter({"--no-pause", "design.json"}, "", 60, loud.path());
  EXPECT_EQ(r.exitCode, 0);
  // Progress lines stay: --quiet takes away the reports between them, but not the banner,
  // "Converting level" or "All Done".
  EXPECT_EQ(r.out, kBanner + "Reading MORV file.....Converting level 1\nConverting level 2\n" + kBanner +
                       "All Done.  Press Enter -->");
  EXPECT_EQ(r.err, "");
  // JReaderErrors.txt is among the files compared, so the reports left off standard output must
  // still be in it.
  EXPECT_EQ(contentsOf(dir.path()), contentsOf(loud.path()));
}

TEST(Report, OfTheSampleDesign) {
  ScratchDir dir;
  for (const auto& entry : fs::directory_iterator(std::string(MORV_SOURCE_DIR) + "/examples/sample"))
    fs::copy_file(entry.path(), dir.file(entry.path().filename().string()));
  ProcessResult r =
      runConverter({"--no-pause", "--report", "report.jsonl", "design.json"}, "", 60, dir.path());
  EXPECT_EQ(r.exitCode, 0);
  // The reviewed records, each a line of strict JSON: the reports and the warnings, in run order.
  EXPECT_EQ(dir.read("report.jsonl"),
            readFile(std::string(MORV_SOURCE_DIR) + "/examples/sample-expected/report.jsonl"));
  std::map<std::string, int> kinds;
  for (const JsonValue& record : records(dir.file("report.jsonl"))) ++kinds[record["kind"].text];
  EXPECT_EQ(kinds, (std::map<std::string, int>{{"report", 9}, {"warning", 10}}));
}

TEST(Report, OfAStoppedDesignEndsWithItsOneStop) {
  ScratchDir dir;
  // A name with a quote, a tab and bytes that are not UTF-8 in a message: the line still parses.
  const std::string odd =
      R"({"id":3,"type":"Text Statement","trigger":"always","details":{"text":"Hi","picture":"a\"b)"
      "\t\xff\xc3\"}}";
  writeDesign(dir, design(level(1, {kChain, odd}), level(2, {text(3), kNull})));
  for (const char* jobs : {"--jobs=1", "--jobs=4"}) {
    SCOPED_TRACE(jobs);
    ProcessResult r =
        runConverter({"--no-pause", jobs, "--report", "r.jsonl", "design.json"}, "", 60, dir.path());
    EXPECT_EQ(r.exitCode, 2);
    const std::vector<JsonValue> lines = records(dir.file("r.jsonl"));
    ASSERT_GE(lines.size(), 2u);
    size_t stops = 0;
    for (const JsonValue& line : lines) {
      // A true comparison adds 1, so stops counts the records of that kind; with four jobs a
      // second stop would show in it.
      stops += line["kind"].text == "stop";
      // Every message has its row in the table of patterns.
      EXPECT_NE(findPattern(line["message"].text), nullptr) << line["message"].text;
      EXPECT_EQ(line["pattern"].text, patternOf(line["message"].text));
    }
    EXPECT_EQ(stops, 1u);
    auto oddLine = std::find_if(lines.begin(), lines.end(), [](const JsonValue& line) {
      // The prefix ends before the quote in the name, so a wrong escape fails in the comparison of
      // the whole message below, with both texts shown, and not as a record that cannot be found.
      return line["message"].text.starts_with("Unable to map graphic for picture 'a");
    });
    ASSERT_NE(oddLine, lines.end());
    const JsonValue& odd = *oddLine;
    EXPECT_EQ(odd["kind"].text, "message");
    // Each byte that is not valid UTF-8 becomes the character with its number: FF turns into
    // U+00FF, written C3 BF, and the lone C3 into U+00C3, written C3 83. The quote and the tab are
    // escaped in the file and come back from the parser as they were.
    EXPECT_EQ(odd["message"].text, "Unable to map graphic for picture 'a\"b\t\xc3\xbf\xc3\x83'");
    EXPECT_EQ(odd["line"].number, 6);
    EXPECT_EQ(odd["level"].number, 1);
    EXPECT_EQ(odd["event"].number, 3);
    EXPECT_EQ(odd["type"].text, "Text Statement");
    const JsonValue& stop = lines.back();
    EXPECT_EQ(stop["kind"].text, "stop");
    EXPECT_EQ(stop["message"].text, "Not Implemetned cd941");
    EXPECT_EQ(stop["pattern"].text, "Not Implemetned %x");
    EXPECT_EQ(stop["line"].number, 10);
    EXPECT_EQ(stop["level"].number, 2);
    EXPECT_EQ(stop["event"].number, 4);
    EXPECT_EQ(stop["type"].text, "Null");
    // This is the output at hand when the run stops, the one a summary lists as partial.
    EXPECT_EQ(stop["file"].text, "Level002.txt");
    EXPECT_EQ(stop["advice"].text, "The engine has no Null event: remove the event or give it another type.");
  }
}

// The one table of message patterns knows every message the seed designs give, and the records
// name it as their pattern.
TEST(Report, EveryMessageOfTheSeedsHasItsRowOfPatterns) {
  // Each design is run in a fresh folder with kArtMap from writeDesign; the sample's own art map
  // is not used here.
  std::vector<std::string> designs = {std::string(MORV_SOURCE_DIR) + "/examples/sample/design.json"};
  for (const auto& entry : fs::directory_iterator(std::string(MORV_SOURCE_DIR) + "/fuzz/corpus"))
    designs.push_back(entry.path().string());
  size_t messages = 0;
  for (const std::string& path : designs) {
    SCOPED_TRACE(path);
    ScratchDir dir;
    writeDesign(dir, readFile(path));
    // The exit code is not looked at: a seed may stop, and the message of its stop is checked like
    // the others.
    runConverter({"--no-pause", "--quiet", "--report", "r.jsonl", "design.json"}, "", 60, dir.path());
    for (const JsonValue& line : records(dir.file("r.jsonl"))) {
      EXPECT_NE(findPattern(line["message"].text), nullptr) << line["message"].text;
      EXPECT_EQ(line["pattern"].text, patternOf(line["message"].text));
      ++messages;
    }
  }
  // Without this count the test would pass on an empty corpus or on runs that leave no records.
  EXPECT_GT(messages, 100u);
}

TEST(Report, ThatCannotBeWrittenOrIsAnInputIsAUsageError) {
  ScratchDir dir;
  writeDesign(dir, kGoodDesign);
  struct Case {
    // The expected text names the option as it was typed, -o or --output-dir. An empty value after
    // the equals sign counts as none, and ./MORVArtMap.txt is recognised as an input in spite of
    // its leading "./".
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--report", dir.file("none/r.jsonl"), "design.json"},
       "convertmorv: cannot create the report file '" + dir.file("none/r.jsonl") +
           "': No such file or directory\n"},
      {{"--report", "design.json", "design.json"},
       "convertmorv: the report file 'design.json' is an input of the run; name another\n"
       "Try 'convertmorv --help'.\n"},
      {{"--report=./MORVArtMap.txt", "design.json"},
       "convertmorv: the report file './MORVArtMap.txt' is an input of the run; name another\n"
       "Try 'convertmorv --help'.\n"},
      {{"design.json", "--report"}, "convertmorv: --report takes a file name\nTry 'convertmorv --help'.\n"},
      {{"-o"}, "convertmorv: -o takes a folder name\nTry 'convertmorv --help'.\n"},
      {{"--output-dir=", "design.json"},
       "convertmorv: --output-dir takes a folder name\nTry 'convertmorv --help'.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    ProcessResult r = runConverter(c.args, "", 60, dir.path());
    EXPECT_EQ(r.exitCode, 2);
    // Not even the banner is printed, so the refusal comes before the run begins.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"MORVArtMap.txt", "design.json"}));
  // Opening the report for writing before comparing it with the inputs would have emptied the
  // design, so its text is checked as well as its name.
  EXPECT_EQ(dir.read("design.json"), kGoodDesign);
}

// The report file named as one of the run's outputs: the output is refused as one over an input
// would be, so the records stay whole, and a fixed name stops the run before anything is written.
// A report or message whose line is its object's also gives the line of the member at fault and the
// value that could not be converted or mapped; a member that is absent gives neither.
TEST(Report, OfAValueGivesItsMembersLineAndTheValue) {
  const std::string design =
      "{\"art\":[],\"sounds\":[],\"monsters\":[],\"spells\":[],\n\"items\":[{\"name\":\"a\",\n\"weapon_"
      "type\":\"bow\"}],\n"
      "\"levels\":[{\"id\":1,\"config\":{\"map_width\":1,\"map_height\":1,\n\"art_slots\":{\n\"Wall_1\":"
      "\"crypt\"}},"
      "\"map_grid\":[{\"x\":0,\"y\":0,\"event_id\":1}],\n\"events\":[{\"id\":1,\"type\":\"Guided "
      "Tour\",\"details\":{\n"
      "\"step_01_action\":\"Back\"}}]}],\n\"global\":{}}\n";
  ScratchDir dir;
  writeDesign(dir, design);
  ProcessResult r = runConverter({"--no-pause", "--report", "r.jsonl", "design.json"}, "", 60, dir.path());
  std::map<std::string, std::string> told;  // by message, the first: line, member line and value
  for (const JsonValue& record : records(dir.file("r.jsonl"))) {
    const auto number = [](const JsonValue& value) {
      return value.isNull() ? std::string("null") : std::to_string(static_cast<int>(value.number));
    };
    told.emplace(record["message"].text,
                 number(record["line"]) + " " + number(record["member_line"]) + " " +
                     (record["value"].isNull() ? std::string("null") : record["value"].text));
  }
  EXPECT_EQ(told["Cannot determine weapon type of \"bow\""], "2 3 bow");
  EXPECT_EQ(told["Cannot determine readied location of "], "2 null null");  // "ready_slot" is absent
  EXPECT_EQ(told["Cannot determine Art Mapping for crypt - slot 1"], "4 6 crypt - slot 1");
  EXPECT_EQ(told["Unknown Tour step type"], "7 8 Back");
  EXPECT_EQ(told["Cannot find data named price_platinum"], "2 null null");
}

// A report file of an output's name, a fixed one or a level file's, stops the run at its start,
// before anything is created: neither the outputs nor the report file.
TEST(Report, NamedAsAnOutputOfTheRunIsNotWrittenOver) {
  for (const std::string name : {"monsters.txt", "Level001.txt", "JReaderErrors.txt"}) {
    SCOPED_TRACE(name);
    ScratchDir dir;
    writeDesign(dir, kGoodDesign);
    ProcessResult r =
        runConverter({"--no-pause", "--quiet", "--report", name, "design.json"}, "", 60, dir.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "convertmorv: '" + name +
                         "' is the report file; name a report file that is no output of the run\n"
                         "Error: Cannot open output file '" +
                         name + "'\nconvertmorv: Cannot open output file '" + name +
                         "'\n    The output file " + name +
                         " would be created over the report file: name a report file that is no output of "
                         "the run.\n");
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"MORVArtMap.txt", "design.json"}));
  }
}

// A run that the command line, its inputs or its outputs refuse creates and changes nothing, not
// even the report file, whatever that names: the design, the art map of the current folder, a new
// file.
TEST(Report, IsCreatedOnlyOnceTheRunMayBegin) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      {"no design", {"--report", "design.json"}},
      {"two designs", {"--report", "design.json", "design.json", "design.json"}},
      {"a missing design", {"--report", "design.json", "nothere.json"}},
      {"a check without a design", {"--check", "--report", "design.json"}},
      {"the art map of the current folder", {"--report", "MORVArtMap.txt", "nothere/design.json"}},
      {"a new file", {"--report", "new.jsonl", "nothere.json"}},
      {"a new file beside a design without an art map", {"--report", "new.jsonl", "alone/design.json"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    writeDesign(dir, kGoodDesign);
    fs::create_directory(dir.file("alone"));
    dir.write("alone/design.json", kGoodDesign);
    const std::map<std::string, std::string> before = contentsOf(dir.path());
    std::vector<std::string> args = {"--no-pause"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProcessResult r = runConverter(args, "", 60, dir.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(contentsOf(dir.path()), before);
  }
  // With -o, the report file in the output folder is created once that folder is made.
  ScratchDir dir;
  writeDesign(dir, kGoodDesign);
  ProcessResult r = runConverter(
      {"--no-pause", "-o", "out/here", "--report", "out/here/r.jsonl", "design.json"}, "", 60, dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(records(dir.file("out/here/r.jsonl")).empty());
}

}  // namespace
}  // namespace morv
