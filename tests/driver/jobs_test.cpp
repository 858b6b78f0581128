// Levels converted side by side give exactly the run that converts them one by one: every file,
// standard output, standard error (with the summary) and the exit code, also when a level stops the
// run half-way, and the --report records with the place of every report and of the stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/test_files.h"

namespace {

using morv::testing::ProcessResult;
using morv::testing::readFile;
using morv::testing::runConverter;
using morv::testing::ScratchDir;

namespace fs = std::filesystem;

// A level of a 2 x 1 map whose events are `events`; `id` is its number.
std::string level(int id, const std::string& events, const std::string& extra = {}) {
  return "{\"id\":" + std::to_string(id) +
         ",\"config\":{\"name\":\"L\",\"map_width\":2,\"map_height\":1,\"is_overland\":0," +
         "\"art_slots\":{\"camp\":\"camp\",\"Wall_1\":\"walls\"},\"entry_points\":[{\"id\":0,\"facing\":"
         "\"east\"," +
         "\"x\":0,\"y\":0}],\"zones\":[{\"id\":1,\"name\":\"Z\"}],\"step_events\":[],\"rest_events\":[]" +
         extra +
         "},\"map_grid\":[{\"x\":0,\"y\":0,\"zone\":1,\"event_id\":1},{\"x\":1,\"y\":0,\"zone\":1}]," +
         "\"events\":[" + events + "]}";
}

std::string design(const std::vector<std::string>& levels) {
  std::string joined;
  for (const std::string& one : levels) joined += (joined.empty() ? "" : ",\n") + one;
  return "{\"art\":[],\"sounds\":[],\"monsters\":[],\"spells\":[],\"items\":[{\"name\":\"Sword\",\"id\":"
         "\"1\"}],\n"
         "\"levels\":[\n" +
         joined + "\n],\"global\":{\"design_name\":\"J\",\"start_level\":1}}";
}

const std::string kChain = R"({"id":1,"type":"Chain","trigger":"always","details":{"chain_event":"3"}})";
const std::string kNull = R"({"id":2,"type":"Null","details":{}})";
const std::string kShop = R"({"id":1,"type":"Shop","details":{"items":[{"name":"Sword","id":"1"}]}})";

struct Design {
  std::string name;
  std::string folder;  // a folder to copy, or empty
  std::string text;    // else the design itself
};

std::vector<Design> designs() {
  std::vector<Design> all = {{"sample", std::string(MORV_SOURCE_DIR) + "/examples/sample", ""}};
  for (const auto& entry : fs::directory_iterator(std::string(MORV_SOURCE_DIR) + "/fuzz/corpus")) {
    all.push_back({"seed " + entry.path().filename().string(), "", readFile(entry.path().string())});
  }
  const std::string seven = level(7, kChain);
  all.push_back({"many levels, one number twice", "",
                 design({level(1, kChain), level(2, kShop), seven, level(2, kChain), level(3, kShop), seven,
                         level(4, kChain), level(5, kShop), level(6, kChain), level(8, kShop)})});
  all.push_back({"a stop in a middle level", "",
                 design({level(1, kChain), level(2, kShop), level(3, kChain + "," + kNull), level(4, kShop),
                         level(5, kChain)})});
  all.push_back(
      {"a map too large in a middle level", "",
       design({level(1, kChain), level(2, kShop), level(3, kChain, ",\"map_width\":101"), level(4, kShop)})});
  all.push_back(
      {"a level that is no object", "", design({level(1, kChain), level(2, kShop), "5", level(4, kShop)})});
  all.push_back(
      {"a structural error inside a level", "",
       design({level(1, kChain), level(2, kShop), "{\"id\":3,\"map_grid\":[1]}", level(4, kShop)})});
  all.push_back(
      {"levels missing their members", "", design({"{}", "{\"id\":2}", "{\"id\":3,\"events\":[{}]}"})});
  all.push_back(
      {"a structural stop inside an event", "",
       design({level(1, kChain), level(2, kShop),
               level(3, kChain + R"(,{"id":2,"type":"Monster","details":{"money":{"coins":[1,2]}}})"),
               level(4, kShop)})});
  all.push_back(
      {"an event whose details are no object", "",
       design({level(1, kChain), level(2, R"({"id":1,"type":"Chain","details":5})"), level(3, kShop)})});
  return all;
}

std::vector<std::string> filesIn(const ScratchDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void prepare(const Design& d, const ScratchDir& dir) {
  if (!d.folder.empty()) {
    for (const auto& entry : fs::directory_iterator(d.folder)) {
      fs::copy_file(entry.path(), dir.file(entry.path().filename().string()));
    }
    return;
  }
  dir.write("design.json", d.text);
  dir.write("MORVArtMap.txt", "\"camp\" \"camp.png\"\n\"walls\" \"w.png\" \"d.png\"\n");
}

TEST(Jobs, OneAndEightGiveTheSameRunOnEveryTestDesign) {
  for (const Design& d : designs()) {
    for (const std::vector<std::string>& report :
         {std::vector<std::string>{}, {"--report", "report.jsonl"}}) {
      SCOPED_TRACE(d.name + (report.empty() ? "" : ", with --report"));
      ScratchDir one;
      ScratchDir eight;
      prepare(d, one);
      prepare(d, eight);
      std::vector<std::string> oneArgs = {"--no-pause", "--jobs", "1", "design.json"};
      std::vector<std::string> eightArgs = {"--no-pause", "--jobs=8", "design.json"};
      oneArgs.insert(oneArgs.begin(), report.begin(), report.end());
      eightArgs.insert(eightArgs.begin(), report.begin(), report.end());
      ProcessResult byOne = runConverter(oneArgs, "", 60, one.path());
      ProcessResult byEight = runConverter(eightArgs, "", 60, eight.path());
      EXPECT_EQ(byOne.exitCode, byEight.exitCode);
      EXPECT_EQ(byOne.signal, 0);
      EXPECT_EQ(byEight.signal, 0);
      EXPECT_EQ(byOne.out, byEight.out);
      EXPECT_EQ(byOne.err, byEight.err);
      ASSERT_EQ(filesIn(one), filesIn(eight));
      for (const std::string& name : filesIn(one)) {
        SCOPED_TRACE(name);
        EXPECT_EQ(one.read(name), eight.read(name));
      }
      if (!report.empty()) {
        EXPECT_TRUE(one.exists("report.jsonl"));
      }
    }
  }
}

TEST(Jobs, ABadNumberIsAUsageError) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--jobs", "0", "design.json"},
                                             {"--jobs=65", "design.json"},
                                             {"--jobs", "two", "design.json"},
                                             {"--jobs"}}) {
    SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
    ScratchDir dir;
    ProcessResult r = runConverter(args, "", 60, dir.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("convertmorv: --jobs takes a whole number from 1 to 64, not '", 0), 0u) << r.err;
    EXPECT_TRUE(filesIn(dir).empty());
  }
}

}  // namespace
