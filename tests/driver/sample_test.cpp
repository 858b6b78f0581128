// The bundled sample design converts, and every file it gives is the reviewed one kept in
// examples/sample-expected/ (console output included, as console.txt, standard error, which holds the
// run's warnings and summary, as summary.txt, with {folder} for the design folder, and the --report
// records as report.jsonl).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_process.h"
#include "support/test_files.h"

namespace morv {
namespace {

TEST(SampleDesign, ConvertsToTheReviewedFiles) {
  const std::filesystem::path sample = std::filesystem::path(MORV_SOURCE_DIR) / "examples/sample";
  const std::filesystem::path expected = std::filesystem::path(MORV_SOURCE_DIR) / "examples/sample-expected";
  morv::testing::ScratchDir dir;
  for (const auto& entry : std::filesystem::directory_iterator(sample)) {
    std::filesystem::copy_file(entry.path(), dir.file(entry.path().filename().string()));
  }
  morv::testing::ProcessResult r = morv::testing::runConverter(
      {"--no-pause", "--report", dir.file("report.jsonl"), dir.file("design.json")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  ASSERT_TRUE(std::filesystem::is_directory(expected));
  int compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(expected)) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    std::string want = morv::testing::readFile(entry.path().string());
    std::string got = name == "console.txt" ? r.out : name == "summary.txt" ? r.err : dir.read(name);
    for (size_t at = want.find("{folder}"); name == "summary.txt" && at != std::string::npos;
         at = want.find("{folder}", at)) {
      want.replace(at, 8, dir.path() + "/");
      at += dir.path().size() + 1;
    }
    EXPECT_EQ(got, want);
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace morv
