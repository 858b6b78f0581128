// Every parsing file of the public JSON test suite, given as a design file: each run ends with
// exit code 0 or 2, never a signal, a sanitizer report or a hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/test_files.h"

namespace morv {
namespace {

TEST(JsonTestSuite, EveryFileEndsCleanly) {
  const std::filesystem::path corpus =
      std::filesystem::path(MORV_SHARED_DIR) / "corpora/jsontestsuite/test_parsing";
  if (!std::filesystem::is_directory(corpus)) {
    GTEST_SKIP() << "no JSON test suite at " << corpus.string()
                 << " (it lies beside the project's own checkout only)";
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  int completed = 0;
  int stopped = 0;
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    morv::testing::ScratchDir dir;
    dir.write("design.json", morv::testing::readFile(file.string()));
    dir.write("MORVArtMap.txt", "");
    morv::testing::ProcessResult r =
        morv::testing::runConverter({"--no-pause", dir.file("design.json")}, "", 60);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.signal, 0);
    EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 2) << "exit code " << r.exitCode;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    (r.exitCode == 0 ? completed : stopped)++;
  }
  std::printf("%zu files: %d complete runs, %d stopped runs\n", files.size(), completed, stopped);
}

}  // namespace
}  // namespace morv
