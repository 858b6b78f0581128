// Generated designs at the limits the converter must hold on any input: each run ends cleanly, with
// the exit code and the last message it should have, in time linear in the input's size. By default
// the inputs are scaled down to run in seconds; with MORV_STRESS=1 (make stress) they have their
// full size, each also runs at a quarter of it, and the time must grow no faster than the size.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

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

// The complete test design with `text` put in before its "global" member.
std::string withMembers(const std::string& text) {
  std::string design = morv::testing::completeDesign();
  design.insert(design.find("  \"global\""), text);
  return design;
}

std::string longToken(size_t n) {
  return withMembers("  \"padding\": \"" + std::string(n, 'x') + "\",\n");
}

std::string manyMembers(size_t n) {
  std::string design = morv::testing::completeDesign();
  std::string members;
  members.reserve(n * 16);
  for (size_t i = 0; i < n; ++i) members += "    \"m" + std::to_string(i) + "\": 1,\n";
  design.insert(design.find("    \"design_name\""), members);
  return design;
}

std::string manyEvents(size_t n) {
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
  design.replace(design.find("\"levels\": []") + 10, 2, level);
  return design;
}

std::string manyItems(size_t n) {
  std::string items;
  items.reserve(n * 24);
  for (size_t i = 0; i < n; ++i) items += "{\"name\":\"item " + std::to_string(i % 1000) + "\"},\n";
  std::string design = morv::testing::completeDesign();
  design.replace(design.find("\"items\": []") + 9, 2, "[\n" + items + "]");
  return design;
}

std::string invalidUtf8(size_t n) {
  std::string junk;
  junk.reserve(n);
  for (size_t i = 0; junk.size() < n; ++i) {
    // Lone continuation bytes, cut sequences, overlong forms, surrogates, bytes that never occur.
    static const char* const kPieces[] = {"\x80",         "\xC3",     "\xE2\x82", "\xC0\xAF",
                                          "\xED\xA0\x80", "\xFF\xFE", "a"};
    junk += kPieces[i % 7];
  }
  return withMembers("  \"\xFF\xC0 name\": \"" + junk + "\",\n  \"art\": [{\"" + junk.substr(0, 64) +
                     "\": 1}],\n");
}

// A design of `n` bytes or a little more: the art list holds records with a text of 200 bytes.
std::string bigDesign(size_t n) {
  const std::string record = "    {\"name\": \"" + std::string(200, 'a') + "\", \"file\": \"art.png\"},\n";
  std::string art = "  \"art\": [\n";
  art.reserve(n + record.size());
  while (art.size() < n) art += record;
  art += "  ],\n";
  std::string design = morv::testing::completeDesign();
  design.replace(design.find("  \"art\": [],\n"), 13, art);
  return design;
}

struct Limit {
  const char* title;
  size_t fullSize;
  std::function<std::string(size_t)> make;
  int exitCode;
  std::string lastError;  // the end of standard error
};

struct Timed {
  ProcessResult result;
  double seconds;
  size_t bytes;
};

Timed runOn(const Limit& limit, size_t size) {
  ScratchDir dir;
  const std::string design = limit.make(size);
  dir.write("design.json", design);
  dir.write("MORVArtMap.txt", "");
  auto start = std::chrono::steady_clock::now();
  ProcessResult r = morv::testing::runConverter({"--no-pause", dir.file("design.json")}, "", 1200);
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return {r, took.count(), design.size()};
}

void check(const Limit& limit) {
  SCOPED_TRACE(limit.title);
  const size_t size = scaled(limit.fullSize);
  Timed run = runOn(limit, size);
  EXPECT_FALSE(run.result.timedOut);
  EXPECT_EQ(run.result.exitCode, limit.exitCode);
  const std::string& err = run.result.err;
  EXPECT_EQ(err.substr(err.size() - std::min(err.size(), limit.lastError.size())), limit.lastError);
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
  check({"a design of only NUL bytes", 100'000'000, [](size_t n) { return std::string(n, '\0'); }, 2,
         ":1: File missing open '{' (found nothing)\nError: JReader error\n"});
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
  const std::string end =
      "2147483000 lines\nI am ConvertMORV version 1.0007\nI am ConvertMORV version 1.0007\n";
  ASSERT_GE(r.out.size(), end.size());
  EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end);
}

}  // namespace
}  // namespace morv
