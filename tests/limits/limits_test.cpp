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
#include <string>
#include <string_view>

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

// A generated design with the whole standard output its run must give.
struct Design {
  std::string text;
  std::string out;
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

// The whole standard output of a complete run on `text`, with `converting` what the stages print.
// The reading ends at the closing brace of the design.
Design completeRun(std::string text, const std::string& converting = {}) {
  std::string out = kBanner + "Reading MORV file....." + lineCounts(lineAt(text, text.rfind('}'))) +
                    converting + kBanner + "All Done.  Press Enter -->" + freedDots(containers(text));
  return {std::move(text), std::move(out)};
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

// One level of `n` Combat events, one a line, with empty details and no trigger.
Design manyEvents(size_t n) {
  std::string events;
  events.reserve(n * 60);
  for (size_t i = 0; i < n; ++i) {
    events += "{\"id\":" + std::to_string(i + 1) + ",\"type\":\"Combat\",\"details\":{}},\n";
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
  return completeRun(std::move(design), converting);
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
  return completeRun(std::move(design), converting);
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
  return {std::string(n, '\0'), kBanner + "Reading MORV file....." + kBanner};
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
  std::string err;  // the whole of standard error, with "%design%" for the design file's path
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
  auto start = std::chrono::steady_clock::now();
  ProcessResult r = morv::testing::runConverter({"--no-pause", dir.file("design.json")}, "", 1200);
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, limit.exitCode);
  EXPECT_TRUE(sameText(r.out, design.out));
  std::string err = limit.err;
  const size_t path = err.find("%design%");
  if (path != std::string::npos) err.replace(path, 8, dir.file("design.json"));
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

const std::string kDone = "";  // a complete run writes nothing to standard error

TEST(Limits, TokenOfAHundredMegabytes) {
  check({"a token of 100 MB", 100'000'000, longToken, 0, kDone});
}

TEST(Limits, ObjectWithAMillionMembers) {
  check({"an object with 1000000 members", 1'000'000, manyMembers, 0, kDone});
}

TEST(Limits, LevelWithAMillionEvents) {
  check({"1000000 events in a level", 1'000'000, manyEvents, 0, kDone});
}

TEST(Limits, FourHundredThousandItemsWithSharedNames) {
  check({"400000 items with shared names", 400'000, manyItems, 0, kDone});
}

TEST(Limits, DesignOfOnlyNulBytes) {
  check({"a design of only NUL bytes", 100'000'000, nulBytes, 2,
         "%design%:1: File missing open '{' (found nothing)\nError: JReader error\n"});
}

TEST(Limits, InvalidUtf8) {
  check({"invalid UTF-8 in names and values", 10'000'000, invalidUtf8, 0, kDone});
}

TEST(Limits, DesignOfTwoGigabytes) {
  const size_t size = scaled(2'000'000'000);
  std::error_code error;
  auto space = std::filesystem::space(std::filesystem::temp_directory_path(), error);
  if (error || space.available < 3 * size)
    GTEST_SKIP() << "not enough room for a design of " << size << " bytes";
  check({"a design of 2 GB", 2'000'000'000, bigDesign, 0, kDone});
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
  EXPECT_EQ(r.err, "Error: Design file too large\nError: JReader error\n");
  // The reading stops as it would start the line after the last one the tree can number.
  EXPECT_TRUE(
      sameText(r.out, kBanner + "Reading MORV file....." + lineCounts(2147483647) + kBanner + kBanner));
}

}  // namespace
}  // namespace morv
