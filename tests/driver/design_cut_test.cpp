// Another program cutting the design file short at any moment of the run, with one job and with
// several: the run ends as a clean run ends, with every file as that run writes it (the cut came
// after the last read of the design), or it stops with "Design file changed while it was read", and
// every file its summary calls complete is the one a clean run writes. A library loaded into the
// converter cuts the file at a chosen call of those that give pages back or open, write or close a
// file, so each moment is had on purpose, not by timing.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/test_files.h"

namespace {

using morv::testing::ProcessResult;
using morv::testing::ScratchDir;

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPreloadable = false;  // its runtime must come first
#else
constexpr bool kPreloadable = true;
#endif
#if defined(__SANITIZE_THREAD__)
constexpr bool kSlow = true;
#else
constexpr bool kSlow = false;
#endif

// Over 8 MiB, so that several jobs read it ahead: monsters, spells, 5000 items (in groups), six
// levels of many pages each, the global settings.
std::string design() {
  std::string text = "{\"art\": [], \"sounds\": [],\n\"monsters\": [\n";
  for (int i = 0; i < 200; ++i)
    text += (i ? ",\n" : "") + std::string("{\"name\": \"Orc ") + std::to_string(i) + "\"}";
  text += "],\n\"spells\": [\n";
  for (int i = 0; i < 200; ++i)
    text += (i ? ",\n" : "") + std::string("{\"name\": \"Spell ") + std::to_string(i) + "\"}";
  text += "],\n\"items\": [\n";
  for (int i = 0; i < 5000; ++i) {
    text += (i ? ",\n" : "") + std::string("{\"identified_name\": \"Sword ") + std::to_string(i % 50) +
            "\", \"id\": \"" + std::to_string(i) + "\"}";
  }
  text += "],\n\"levels\": [\n";
  for (int level = 1; level <= 6; ++level) {
    text += (level > 1 ? ",\n" : "") + std::string("{\"id\": ") + std::to_string(level) +
            ", \"config\": {\"name\": \"L\", \"map_width\": 100, \"map_height\": 100}, \"map_grid\": [\n";
    for (int i = 0; i < 60000; ++i) {
      text += (i ? ",\n" : "") + std::string("{\"x\": ") + std::to_string(i % 100) +
              ", \"y\": " + std::to_string(i / 100 % 100) + ", \"walls\": []}";
    }
    text += "], \"events\": []}";
  }
  return text + "],\n\"global\": {\"design_name\": \"T\", \"start_level\": 1}}\n";
}

std::map<std::string, std::string> outputFiles(const ScratchDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name != "design.json" && name != "MORVArtMap.txt") files[name] = dir.read(name);
  }
  return files;
}

// The names a summary line "  <heading> <folder>: a, b, c." lists, none when there is no such line.
std::vector<std::string> listed(const std::string& err, const std::string& heading) {
  const size_t at = err.find("\n  " + heading + " ");
  if (at == std::string::npos) return {};
  const size_t from = err.find(": ", at) + 2;
  const std::string list = err.substr(from, err.find(".\n", from) - from);
  std::vector<std::string> names;
  for (size_t begin = 0; begin <= list.size();) {
    const size_t end = std::min(list.find(", ", begin), list.size());
    names.push_back(list.substr(begin, end - begin));
    begin = end + 2;
  }
  return names;
}

TEST(DesignCut, AtAnyMomentTheRunStopsForTheChangeOrEndsAsACleanRun) {
  if (!kPreloadable) GTEST_SKIP() << "no library is preloaded under AddressSanitizer";
  const std::string text = design();
  ASSERT_GT(text.size(), size_t{8} << 20);
  // Cut to nothing, and inside the third level off a page boundary.
  const std::vector<size_t> lengths = {0, text.find("{\"id\": 3") + 200001};
  for (const char* jobs : kSlow ? std::vector<const char*>{"4"} : std::vector<const char*>{"1", "4", "8"}) {
    SCOPED_TRACE(std::string("--jobs ") + jobs);
    ScratchDir clean;
    clean.write("design.json", text);
    clean.write("MORVArtMap.txt", "");
    const ProcessResult whole =
        morv::testing::runConverter({"--no-pause", "--jobs", jobs, "design.json"}, "", 300, clean.path());
    ASSERT_EQ(whole.exitCode, 0);
    const std::map<std::string, std::string> expected = outputFiles(clean);
    int stopped = 0;
    // One job takes every moment; more, which take them in another order each time, every third.
    const long step = kSlow ? 15 : std::string(jobs) == "1" ? 1 : 3;
    for (long at = 1;; at += step) {
      const size_t length = lengths[static_cast<size_t>(at / step) % lengths.size()];
      SCOPED_TRACE("cut to " + std::to_string(length) + " bytes at call " + std::to_string(at));
      ScratchDir dir;
      dir.write("design.json", text);
      dir.write("MORVArtMap.txt", "");
      morv::testing::ProcessSetup setup;
      setup.workingDir = dir.path();
      setup.timeoutSeconds = 300;
      setup.environment = {"LD_PRELOAD=" MORV_CUT_DESIGN_LIBRARY, "MORV_CUT_PATH=" + dir.file("design.json"),
                           "MORV_CUT_LENGTH=" + std::to_string(length), "MORV_CUT_AT=" + std::to_string(at)};
      const ProcessResult r =
          morv::testing::runConverter({"--no-pause", "--jobs", jobs, "design.json"}, setup);
      ASSERT_FALSE(r.timedOut);
      ASSERT_EQ(r.signal, 0) << r.err;
      const bool cut = fs::file_size(dir.file("design.json")) != text.size();
      const std::map<std::string, std::string> files = outputFiles(dir);
      if (r.exitCode == 0) {
        EXPECT_EQ(files, expected);
        EXPECT_EQ(r.out, whole.out);
        if (!cut) break;  // no call with that number: every moment was had
        continue;
      }
      ++stopped;
      ASSERT_EQ(r.exitCode, 2) << r.err;
      EXPECT_NE(r.err.find("\nSummary: stopped by \"Design file changed while it was read\""),
                std::string::npos)
          << r.err;
      for (const std::string& name : listed(r.err, "Complete in")) {
        SCOPED_TRACE(name);
        ASSERT_EQ(files.count(name), 1u);
        EXPECT_TRUE(files.at(name) == expected.at(name))
            << "a file called complete differs from the clean run's";
      }
    }
    EXPECT_GE(stopped, kSlow ? 2 : 10);
  }
}

}  // namespace
