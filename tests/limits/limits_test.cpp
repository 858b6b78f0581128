// Generated designs at the limits the converter must hold on any input: each run ends cleanly, with
// the exit code, standard output and standard error it should have, whole, in time linear in the
// input's size. By default
// the inputs are scaled down to run in seconds; with MORV_STRESS=1 (make stress) they have their
// full size, each also runs at a quarter of it, and the time must grow no faster than the size.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/designs.h"
#include "support/run_process.h"
#include "support/test_files.h"

namespace morv {
namespace {

using morv::testing::ProcessResult;
using morv::testing::ScratchDir;

bool fullSize() {
  const char* stress = std::getenv("MORV_STRESS");
  return stress != nullptr && std::string(stress) == "1";
}

// The full size divided by 100 unless stressing.
size_t scaled(size_t full) {
  return fullSize() ? full : full / 100;
}

const std::string kBanner = "I am ConvertMORV version 1.0007\n";

// A generated design with the whole standard output and standard error its run must give; in the
// latter "%design%" stands for the design file's path and "%folder%" for its folder.
struct Design {
  std::string text;
  std::string out;
  std::string err;
};

// The number of the line a 0-based position of `text` lies on.
size_t lineAt(const std::string& text, size_t position) {
  return 1 +
         static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(position), '\n'));
}

// The progress lines of reading up to line `last`: one every 1000 lines.
std::string lineCounts(size_t last) {
  std::string lines;
  for (size_t line = 1000; line <= last; line += 1000) lines += std::to_string(line) + " lines\n";
  return lines;
}

// The objects and arrays of a design that holds no escaped quote: each is freed at the end of the run.
size_t containers(const std::string& design) {
  size_t count = 0;
  bool quoted = false;
  for (char c : design) {
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '{' || c == '[')) ++count;
  }
  return count;
}

// The dots of freeing `lists` containers: one every 1000, a line end after every 40 dots.
std::string freedDots(size_t lists) {
  std::string dots;
  for (size_t freed = 1000; freed <= lists; freed += 1000) dots += freed % 40000 == 0 ? ".\n" : ".";
  return dots;
}

// A report on standard output: the message, its line, an empty line.
std::string report(std::string_view message, size_t line) {
  return std::string(message) + "\n   Error occurred at line number " + std::to_string(line) + "\n\n";
}

// What a complete run's summary says beyond its first line. The files are those of a design without
// levels unless `levels` are given.
struct Summary {
  std::string converted = "0 levels, 0 events, 0 monsters, 0 spells and 0 items";
  std::string levels;
  std::string warnings;       // the warnings' lines before the summary, with %design% for the design
  std::string warningGroups;  // the summary's lines of the warnings by message
  std::string groups;         // the lines of the reports by message; empty for none
};

// The whole standard output and error of a complete run on `text`, with `converting` what the
// stages print. The reading ends at the closing brace of the design.
Design completeRun(std::string text, const std::string& converting = {}, const Summary& summary = {}) {
  const std::string beforeDone =
      kBanner + "Reading MORV file....." + lineCounts(lineAt(text, text.rfind('}'))) + converting;
  std::string out = beforeDone + kBanner + "All Done.  Press Enter -->" + freedDots(containers(text));
  // The summary comes before the last banner, on a line of its own.
  std::string err =
      std::string(beforeDone.back() == '\n' ? "" : "\n") + summary.warnings +
      "Summary: complete.\n  Converted: " + summary.converted +
      ".\n  Written in '%folder%': JReaderErrors.txt, monsters.txt, spells.txt, "
      "items.txt, " +
      summary.levels + "GlobalData.txt, Classes.txt.\n" + summary.warningGroups +
      (summary.groups.empty()
           ? "  No reports and no other messages.\n"
           : summary.groups + "  Every report is in %folder%JReaderErrors.txt, with its design line.\n");
  return {std::move(text), std::move(out), std::move(err)};
}

// A count as the summary's groups show it: right-aligned to `width` digits.
std::string counted(size_t count, size_t width) {
  const std::string digits = std::to_string(count);
  return std::string(width > digits.size() ? width - digits.size() : 0, ' ') + digits;
}

// The first three design lines of a group, from `first` on, one after the other.
std::string linesFrom(size_t first, size_t count) {
  if (count == 1) return "  (line " + std::to_string(first) + ")";
  std::string lines = "  (lines ";
  for (size_t i = 0; i < count && i < 3; ++i) lines += (i == 0 ? "" : ", ") + std::to_string(first + i);
  return lines + (count > 3 ? ", ...)" : ")");
}

// The complete test design with `text` put in before its "global" member.
std::string withMembers(const std::string& text) {
  std::string design = morv::testing::completeDesign();
  design.insert(design.find("  \"global\""), text);
  return design;
}

Design longToken(size_t n) {
  return completeRun(withMembers("  \"padding\": \"" + std::string(n, 'x') + "\",\n"));
}

Design manyMembers(size_t n) {
  std::string design = morv::testing::completeDesign();
  std::string members;
  members.reserve(n * 16);
  for (size_t i = 0; i < n; ++i) members += "    \"m" + std::to_string(i) + "\": 1,\n";
  design.insert(design.find("    \"design_name\""), members);
  return completeRun(std::move(design));
}

// One level of `n` Combat events, one a line, with empty details and no trigger, the first on the map
// and each chaining to the next.
Design manyEvents(size_t n) {
  std::string events;
  events.reserve(n * 80);
  for (size_t i = 0; i < n; ++i) {
    const std::string chain = i + 1 < n ? ",\"chained_event_id\":" + std::to_string(i + 2) : "";
    events += "{\"id\":" + std::to_string(i + 1) + ",\"type\":\"Combat\"" + chain + ",\"details\":{}},\n";
  }
  std::string design = morv::testing::completeDesign();
  const std::string level =
      "[{\"id\":1,\"config\":{\"map_width\":2,\"map_height\":2},\"map_grid\":[{\"x\":1,\"y\":1,\"event_id\":"
      "1}],"
      "\"events\":[\n" +
      events + "]}]";
  const size_t at = design.find("\"levels\": []") + 10;
  design.replace(at, 2, level);
  // The level's members it lacks, with the line of its opening brace, and each event's trigger.
  const size_t levelLine = lineAt(design, at);
  std::string converting = "Converting level 1\n";
  for (const char* name : {"strings", "rest_events", "entry_points", "is_overland", "name", "art_slots",
                           "treasure", "camp", "is_overland", "zones"}) {
    converting += report(std::string("Cannot find data named ") + name, levelLine);
  }
  converting.reserve(converting.size() + n * 64);
  for (size_t i = 0; i < n; ++i) converting += report("Unknown event trigger type", levelLine + 1 + i);
  converting += report("Cannot find data named step_events", levelLine);
  const size_t width = std::to_string(n).size();
  Summary summary;
  summary.converted = "1 level, " + std::to_string(n) + (n == 1 ? " event" : " events") +
                      ", 0 monsters, 0 spells and 0 items";
  summary.levels = "Level001.txt, ";
  // The level has no entry points, so the start is none.
  const std::string startLine = std::to_string(lineAt(design, design.find("\"start_level\"")));
  summary.warnings =
      "%design%:" + startLine +
      ": warning: The start (start_level 1, start_entrypoint 0) is no entry point of the design: "
      "the party starts at [0,0]\n    Set \"start_level\" to the \"id\" of a level and "
      "\"start_entrypoint\" to the \"id\" of one of its \"entry_points\".\n";
  summary.warningGroups =
      "  1 warning:\n    1  The start (start_level %d, start_entrypoint %d) is no entry point of "
      "the "
      "design: the party starts at [0,0]  (line " +
      startLine + ")\n";
  summary.groups = "  " + std::to_string(n + 11) + " reports, by message:\n    " + counted(n, width) +
                   "  Unknown event trigger type" + linesFrom(levelLine + 1, n) + "\n    " +
                   counted(11, width) + "  Cannot find data named %s  (line " + std::to_string(levelLine) +
                   ")\n";
  return completeRun(std::move(design), converting, summary);
}

// `n` items, one a line, in 1000 names shared by every thousandth item, with no other member.
Design manyItems(size_t n) {
  std::string items;
  items.reserve(n * 36);
  for (size_t i = 0; i < n; ++i)
    items += "{\"identified_name\":\"item " + std::to_string(i % 1000) + "\"},\n";
  std::string design = morv::testing::completeDesign();
  const size_t at = design.find("\"items\": []") + 9;
  design.replace(at, 2, "[\n" + items + "]");
  // Every member the item converter reads but the name, with the line of the item.
  static const char* const kMissing[] = {"Cannot find data named name",
                                         "Cannot find data named id",
                                         "Cannot find data named price_platinum",
                                         "Cannot find data named hands_needed",
                                         "Cannot find data named cursed",
                                         "Cannot find data named num_charges",
                                         "Cannot find data named protection_base",
                                         "Cannot find data named protection_bonus",
                                         "Cannot find data named range",
                                         "Cannot find data named rate",
                                         "Cannot find data named special_ability",
                                         "Cannot find data named vs_large_numSides",
                                         "Cannot find data named vs_large_numDice",
                                         "Cannot find data named vs_large_bonus",
                                         "Cannot find data named vs_small_numSides",
                                         "Cannot find data named vs_small_numDice",
                                         "Cannot find data named vs_small_bonus",
                                         "Cannot find data named encumbrance_coins",
                                         "Cannot find data named ready_slot",
                                         "Cannot determine readied location of ",
                                         "Cannot find data named weapon_type",
                                         "Cannot determine weapon type of \"\"",
                                         "Cannot find data named useable_cleric",
                                         "Cannot find data named useable_fighter",
                                         "Cannot find data named useable_knight",
                                         "Cannot find data named useable_magic_user",
                                         "Cannot find data named useable_paladin_ranger",
                                         "Cannot find data named useable_paladin_ranger",
                                         "Cannot find data named useable_thief",
                                         "Cannot find data named bundle_quantity"};
  const size_t firstLine = lineAt(design, at) + 1;
  std::string converting;
  converting.reserve(n * 1200);
  for (size_t i = 0; i < n; ++i) {
    for (const char* message : kMissing) converting += report(message, firstLine + i);
  }
  // Each item: 28 members missing, its readied location and its weapon type.
  const size_t width = std::to_string(28 * n).size();
  Summary summary;
  summary.converted = "0 levels, 0 events, 0 monsters, 0 spells and " + std::to_string(n) + " items";
  summary.groups = "  " + std::to_string(30 * n) + " reports, by message:\n    " + counted(28 * n, width) +
                   "  Cannot find data named %s" + linesFrom(firstLine, n) + "\n    " + counted(n, width) +
                   "  Cannot determine readied location of %s" + linesFrom(firstLine, n) + "\n    " +
                   counted(n, width) + "  Cannot determine weapon type of \"%s\"" + linesFrom(firstLine, n) +
                   "\n";
  return completeRun(std::move(design), converting, summary);
}

Design invalidUtf8(size_t n) {
  std::string junk;
  junk.reserve(n);
  for (size_t i = 0; junk.size() < n; ++i) {
    // Lone continuation bytes, cut sequences, overlong forms, surrogates, bytes that never occur.
    static const char* const kPieces[] = {"\x80",         "\xC3",     "\xE2\x82", "\xC0\xAF",
                                          "\xED\xA0\x80", "\xFF\xFE", "a"};
    junk += kPieces[i % 7];
  }
  return completeRun(withMembers("  \"\xFF\xC0 name\": \"" + junk + "\",\n  \"art\": [{\"" +
                                 junk.substr(0, 64) + "\": 1}],\n"));
}

// A design of `n` bytes or a little more: the art list holds records with a text of 200 bytes.
Design bigDesign(size_t n) {
  const std::string record = "    {\"name\": \"" + std::string(200, 'a') + "\", \"file\": \"art.png\"},\n";
  std::string art = "  \"art\": [\n";
  art.reserve(n + record.size());
  while (art.size() < n) art += record;
  art += "  ],\n";
  std::string design = morv::testing::completeDesign();
  design.replace(design.find("  \"art\": [],\n"), 13, art);
  return completeRun(std::move(design));
}

// A design of NUL bytes stops at its first token, before a line or a container is read.
Design nulBytes(size_t n) {
  return {std::string(n, '\0'), kBanner + "Reading MORV file....." + kBanner,
          "\n%design%:1: File missing open '{' (found nothing)\n"
          "Error: JReader error\n"
          "%design%:1: File missing open '{' (found nothing)\n"
          "    The design file must begin with '{': this is not a design file, or its start is damaged.\n"
          "Summary: stopped by \"JReader error\" at %design%:1.\n"
          "  Converted before the stop: 0 levels, 0 events, 0 monsters, 0 spells and 0 items.\n"
          "  Not written: monsters.txt, spells.txt, items.txt, GlobalData.txt, Classes.txt.\n"
          "  JReaderErrors.txt holds the reports up to the stop.\n"
          "  1 message:\n"
          "    1  File missing open '{' (found %s)  (line 1)\n"};
}

// `text` with every "%design%" and "%folder%" replaced.
std::string withPaths(std::string text, const ScratchDir& dir) {
  for (const auto& [name, value] : {std::pair<std::string, std::string>{"%design%", dir.file("design.json")},
                                    std::pair<std::string, std::string>{"%folder%", dir.path() + "/"}}) {
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
      text.replace(at, name.size(), value);
  }
  return text;
}

// Where two long texts differ: the first line that is not the same, with its number.
::testing::AssertionResult sameText(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  const size_t at = static_cast<size_t>(
      std::mismatch(actual.begin(),
                    actual.begin() + static_cast<ptrdiff_t>(std::min(actual.size(), expected.size())),
                    expected.begin())
          .first -
      actual.begin());
  const size_t lineStart =
      at == 0 ? 0 : std::min(actual.rfind('\n', at - 1), expected.rfind('\n', at - 1)) + 1;
  auto lineOf = [lineStart](const std::string& text) {
    if (lineStart >= text.size()) return std::string("(the end)");
    const size_t end = text.find('\n', lineStart);
    return "\"" + text.substr(lineStart, end == std::string::npos ? std::string::npos : end - lineStart) +
           "\"";
  };
  return ::testing::AssertionFailure()
         << "the texts (" << actual.size() << " and " << expected.size() << " bytes) differ at line "
         << lineAt(expected, lineStart) << ": got " << lineOf(actual) << ", expected " << lineOf(expected);
}

struct Limit {
  const char* title;
  size_t fullSize;
  std::function<Design(size_t)> make;
  int exitCode;
};

struct Timed {
  ProcessResult result;
  double seconds;
  size_t bytes;
};

// Runs the converter on the design of `size` and checks its whole output.
Timed runOn(const Limit& limit, size_t size) {
  ScratchDir dir;
  Design design = limit.make(size);
  dir.write("design.json", design.text);
  dir.write("MORVArtMap.txt", "");
  const size_t bytes = design.text.size();
  design.text = std::string();
  const std::string err = withPaths(design.err, dir);
  auto start = std::chrono::steady_clock::now();
  ProcessResult r = morv::testing::runConverter({"--no-pause", dir.file("design.json")}, "", 1200);
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, limit.exitCode);
  EXPECT_TRUE(sameText(r.out, design.out));
  EXPECT_EQ(r.err, err);
  r.out = std::string();
  return {std::move(r), took.count(), bytes};
}

void check(const Limit& limit) {
  SCOPED_TRACE(limit.title);
  const size_t size = scaled(limit.fullSize);
  Timed run = runOn(limit, size);
  std::printf("%-40s size %12zu, %10.1f MB: %7.2f s\n", limit.title, size, run.bytes / 1e6, run.seconds);
  if (!fullSize()) return;
  Timed quarter = runOn(limit, size / 4);
  std::printf("%-40s size %12zu, %10.1f MB: %7.2f s\n", limit.title, size / 4, quarter.bytes / 1e6,
              quarter.seconds);
  // Linear time gives four times as long, a little more where the larger tree outgrows the caches;
  // a square law would give sixteen.
  EXPECT_LT(run.seconds, 10 * quarter.seconds + 0.5);
}

TEST(Limits, TokenOfAHundredMegabytes) {
  check({"a token of 100 MB", 100'000'000, longToken, 0});
}

TEST(Limits, ObjectWithAMillionMembers) {
  check({"an object with 1000000 members", 1'000'000, manyMembers, 0});
}

TEST(Limits, LevelWithAMillionEvents) {
  check({"1000000 events in a level", 1'000'000, manyEvents, 0});
}

TEST(Limits, FourHundredThousandItemsWithSharedNames) {
  check({"400000 items with shared names", 400'000, manyItems, 0});
}

TEST(Limits, DesignOfOnlyNulBytes) {
  check({"a design of only NUL bytes", 100'000'000, nulBytes, 2});
}

TEST(Limits, InvalidUtf8) {
  check({"invalid UTF-8 in names and values", 10'000'000, invalidUtf8, 0});
}

TEST(Limits, DesignOfTwoGigabytes) {
  const size_t size = scaled(2'000'000'000);
  std::error_code error;
  auto space = std::filesystem::space(std::filesystem::temp_directory_path(), error);
  if (error || space.available < 3 * size)
    GTEST_SKIP() << "not enough room for a design of " << size << " bytes";
  check({"a design of 2 GB", 2'000'000'000, bigDesign, 0});
}

TEST(Limits, MoreLinesThanTheTreeCanNumber) {
  if (!fullSize()) GTEST_SKIP() << "full size only; the reader's tests reach this stop with a lowered limit";
  const size_t lines = size_t{1} << 31;
  std::error_code error;
  auto space = std::filesystem::space(std::filesystem::temp_directory_path(), error);
  if (error || space.available < 3 * lines) GTEST_SKIP() << "not enough room for " << lines << " line ends";
  ScratchDir dir;
  dir.write("design.json", "{\"art\": [],\n" + std::string(lines, '\n') + "}");
  dir.write("MORVArtMap.txt", "");
  auto start = std::chrono::steady_clock::now();
  ProcessResult r = morv::testing::runConverter({"--no-pause", dir.file("design.json")}, "", 1200);
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%-40s size %12zu, %10.1f MB: %7.2f s\n", "2^31 line ends", lines, lines / 1e6, took.count());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err,
            withPaths("Error: Design file too large\n"
                      "Error: JReader error\n"
                      "%design%:2147483647: Design file too large\n"
                      "    The design has more lines than the reader can number: split the design.\n"
                      "Summary: stopped by \"Design file too large\" at %design%:2147483647.\n"
                      "  Converted before the stop: 0 levels, 0 events, 0 monsters, 0 spells and 0 items.\n"
                      "  Not written: monsters.txt, spells.txt, items.txt, GlobalData.txt, Classes.txt.\n"
                      "  JReaderErrors.txt holds the reports up to the stop.\n"
                      "  No reports and no other messages.\n",
                      dir));
  // The reading stops as it would start the line after the last one the tree can number.
  EXPECT_TRUE(
      sameText(r.out, kBanner + "Reading MORV file....." + lineCounts(2147483647) + kBanner + kBanner));
}

// Memory: what a run holds does not grow with the number of reports, levels or bytes beyond what the
// design's size asks for. Each runs at full size under make stress and at a tenth of it (or not at all,
// where even that is not cheap) in every run; not under the sanitizers, whose allocators keep freed
// memory.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr long kMiB = 1024;  // in KiB, as the peaks are

// A scratch folder holding `design`, which is freed: a process started from this one counts its
// memory at the start in its peak.
std::unique_ptr<ScratchDir> folderWith(std::string design) {
  auto dir = std::make_unique<ScratchDir>();
  dir->write("design.json", design);
  dir->write("MORVArtMap.txt", "");
  std::string().swap(design);
  return dir;
}

// Converts the design in `dir` with `args` before its name, as a check without output lines.
ProcessResult checkRun(const ScratchDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), {"--no-pause", "--check", "--quiet"});
  args.push_back("design.json");
  return morv::testing::runConverter(args, "", 1200, dir.path());
}

// Items without members, 30 reports each: with four jobs the slices read beside the first once held
// every report until their turn (1.95 GB for a million items, against 357 MB with one job).
TEST(Limits, ReportsOfItemsReadInSlicesHoldNoMoreThanABoundedPart) {
  if (kSanitized) GTEST_SKIP() << "memory is not measured under the sanitizers";
  const size_t count = fullSize() ? 1'000'000 : 100'000;
  std::string items;
  items.reserve(count * 4);
  for (size_t i = 0; i < count; ++i) items += "{},\n";
  std::string design = morv::testing::completeDesign();
  design.replace(design.find("\"items\": []") + 9, 2, "[\n" + items + "]");
  std::string().swap(items);
  const std::unique_ptr<ScratchDir> dir = folderWith(std::move(design));
  const ProcessResult one = checkRun(*dir, {"--jobs", "1"});
  const ProcessResult four = checkRun(*dir, {"--jobs", "4"});
  std::printf("%zu items: %ld MiB with one job, %ld MiB with four\n", count, one.peakKiB / kMiB,
              four.peakKiB / kMiB);
  EXPECT_EQ(one.exitCode, 1);  // a check with reports
  EXPECT_EQ(four.exitCode, 1);
  EXPECT_LT(four.peakKiB, one.peakKiB + 100 * kMiB);
}

// Monsters and spells of about 110 MB each (a tenth of that in every run), with every member: their
// stages once held the whole section's tree and, with more jobs, both sections' trees at once and the
// text of a file until its turn (about 335 MiB with one job and 543 with four at full size); read group by
// group in slices, they hold a bounded part for each job.
TEST(Limits, MonstersAndSpellsReadInSlicesHoldABoundedPartForEachJob) {
  if (kSanitized) GTEST_SKIP() << "memory is not measured under the sanitizers";
  const int count = fullSize() ? 300'000 : 30'000;
  std::string monsters = "[\n";
  std::string spells = "[\n";
  for (int i = 0; i < count; ++i) {
    monsters += (i == 0 ? "" : ",\n") + morv::testing::monsterRecord(i);
    spells += (i == 0 ? "" : ",\n") + morv::testing::spellRecord(i);
  }
  std::string design = morv::testing::completeDesign();
  design.replace(design.find("\"spells\": []") + 10, 2, spells + "]");
  design.replace(design.find("\"monsters\": []") + 12, 2, monsters + "]");
  std::string().swap(monsters);
  std::string().swap(spells);
  const long designKiB = static_cast<long>(design.size() / 1024);
  const std::unique_ptr<ScratchDir> dir = folderWith(std::move(design));
  const ProcessResult one = checkRun(*dir, {"--jobs", "1"});
  const ProcessResult four = checkRun(*dir, {"--jobs", "4"});
  const ProcessResult eight = checkRun(*dir, {"--jobs", "8"});
  std::printf("%d monsters and spells, %ld MiB: %ld MiB with one job, %ld with four, %ld with eight\n", count,
              designKiB / kMiB, one.peakKiB / kMiB, four.peakKiB / kMiB, eight.peakKiB / kMiB);
  for (const ProcessResult* run : {&one, &four, &eight}) EXPECT_EQ(run->exitCode, 0) << run->err;
  EXPECT_LT(one.peakKiB, 32 * kMiB + designKiB / 4);
  EXPECT_LT(four.peakKiB, one.peakKiB + 100 * kMiB);
  EXPECT_LT(eight.peakKiB, one.peakKiB + 200 * kMiB);
}

// Levels of about 1.6 KB, many to a page: the pages of those converted once stayed (510 MB of the
// 645 MB that 300000 of them held).
TEST(Limits, PagesOfSmallLevelsAreGivenBack) {
  if (kSanitized) GTEST_SKIP() << "memory is not measured under the sanitizers";
  const size_t count = fullSize() ? 300'000 : 30'000;
  std::string levels;
  levels.reserve(count * 1650);
  for (size_t i = 1; i <= count; ++i) {
    levels += (i == 1 ? "" : ",\n") + std::string("{\"id\":") + std::to_string(i) +
              R"(,"config":{"name":"L","map_width":1,"map_height":1,"is_overland":0,"art_slots":{},)"
              R"("entry_points":[],"zones":[],"step_events":[],"rest_events":[]},"notes":")" +
              std::string(1400, 'x') + R"(","strings":[],"map_grid":[],"events":[]})";
  }
  std::string design = morv::testing::completeDesign();
  design.replace(design.find("\"levels\": []") + 10, 2, "[\n" + levels + "]");
  std::string().swap(levels);
  const long designKiB = static_cast<long>(design.size() / 1024);
  const std::unique_ptr<ScratchDir> dir = folderWith(std::move(design));
  const ProcessResult one = checkRun(*dir, {"--jobs", "1"});
  std::printf("%zu levels, %ld MiB: %ld MiB\n", count, designKiB / kMiB, one.peakKiB / kMiB);
  EXPECT_EQ(one.exitCode, 1);  // the levels lack members
  EXPECT_LT(one.peakKiB, designKiB / 2);
}

// Many levels and a stop after them: the summary's list of files not written once looked for each
// level's file among all those before it (44 s for 300000 levels, against 3.5 s).
TEST(Limits, AStopAfterManyLevelsListsTheirFilesInLinearTime) {
  if (kSanitized) GTEST_SKIP() << "times are not measured under the sanitizers";
  const auto run = [](size_t count) {
    std::string levels;
    for (size_t i = 1; i <= count; ++i) levels += "{\"id\":" + std::to_string(i) + "},\n";
    std::string design = morv::testing::completeDesign();
    design.replace(design.find("\"levels\": []") + 10, 2, "[\n" + levels + "0]");  // a stop at the 0
    const std::unique_ptr<ScratchDir> dir = folderWith(std::move(design));
    return checkRun(*dir, {"--jobs", "1"});
  };
  const size_t count = fullSize() ? 300'000 : 120'000;
  const ProcessResult all = run(count);
  const ProcessResult quarter = run(count / 4);
  std::printf("%zu levels and a stop: %.2f s of processor time, %.2f s for a quarter of them\n", count,
              all.cpuSeconds, quarter.cpuSeconds);
  EXPECT_EQ(all.exitCode, 2);
  EXPECT_EQ(quarter.exitCode, 2);
  EXPECT_LT(all.cpuSeconds, 8 * quarter.cpuSeconds + 0.5);
}

// An endless stream as the design (a device) is read up to the largest design there is, 4 GB, and
// no further: it once took all memory.
TEST(Limits, AnEndlessStreamIsReadUpToTheLargestDesign) {
  if (!fullSize()) GTEST_SKIP() << "full size only: it reads 4 GB";
  if (kSanitized) GTEST_SKIP() << "memory is not measured under the sanitizers";
  ScratchDir dir;
  std::filesystem::create_symlink("/dev/zero", dir.file("design.json"));
  dir.write("MORVArtMap.txt", "");
  morv::testing::ProcessSetup setup;
  setup.workingDir = dir.path();
  setup.timeoutSeconds = 300;
  setup.addressSpace = size_t{8} << 30;  // an endless read ends in a lack of memory, not in swapping
  const ProcessResult r = morv::testing::runConverter({"--no-pause", "design.json"}, setup);
  std::printf("an endless stream: %ld MiB\n", r.peakKiB / kMiB);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, kBanner + kBanner);
  EXPECT_EQ(r.err,
            "Error: Design file too large\n"
            "convertmorv: Design file too large\n"
            "    'design.json' is no regular file and gives more than 4 GB, more than any design holds: give "
            "the design file itself, not a device or an endless stream.\n");
  EXPECT_LT(r.peakKiB, 4608 * kMiB);
}

}  // namespace
}  // namespace morv
