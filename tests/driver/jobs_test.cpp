// Levels and text databases converted side by side give exactly the run that converts them one by
// one: every file, standard output, standard error (with the summary) and the exit code, also when
// a level or a text database stops the run half-way and when a file fails to take its bytes, and
// the --report records with the place of every report and of the stop.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/designs.h"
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

std::string joined(const std::vector<std::string>& elements) {
  std::string all;
  for (const std::string& one : elements) all += (all.empty() ? "" : ",\n") + one;
  return all;
}

std::vector<std::string> times(int count, const std::string& element) {
  return std::vector<std::string>(static_cast<size_t>(count), element);
}

// The sections of a design, each the text of its array; an empty text leaves the section out.
struct Sections {
  std::string monsters = "[]";
  std::string spells = "[]";
  std::string items = R"([{"name":"Sword","identified_name":"Sword","id":"1"}])";
  std::vector<std::string> levels;
};

std::string designOf(const Sections& s) {
  std::string text = "{\"art\":[],\"sounds\":[]";
  for (const auto& [name, array] : {std::pair<std::string, std::string>{"monsters", s.monsters},
                                    {"spells", s.spells},
                                    {"items", s.items}}) {
    if (!array.empty()) text += ",\n\"" + name + "\":" + array;
  }
  return text + ",\n\"levels\":[\n" + joined(s.levels) +
         "\n],\"global\":{\"design_name\":\"J\",\"start_level\":1}}";
}

std::string design(const std::vector<std::string>& levels) {
  return designOf(Sections{.levels = levels});
}

const std::string kChain = R"({"id":1,"type":"Chain","trigger":"always","details":{"chain_event":"3"}})";
const std::string kNull = R"({"id":2,"type":"Null","details":{}})";
const std::string kShop = R"({"id":1,"type":"Shop","details":{"items":[{"name":"Sword","id":"1"}]}})";
const std::string kSharedNames =
    R"([{"identified_name":"Sword","id":"1"},{"identified_name":"Sword","id":"2"},{"identified_name":"Axe","id":"3"}])";
const std::string kShops =
    R"({"id":1,"type":"Shop","details":{"items":[{"name":"Sword","id":"1"},{"name":"Sword|2","id":"2"},)"
    R"({"name":"Axe","id":"3"}]}})";

// A level whose file is over 2 MiB: thousands of events, one in every hundred of a type that is
// reported, so console lines and reports come between the file's blocks.
std::string largeLevel(int id) {
  std::string events;
  for (int i = 1; i <= 6000; ++i) {
    events += (i == 1 ? "" : ",") + std::string("{\"id\":") + std::to_string(i) +
              (i % 100 == 0 ? R"(,"type":"Mystery","details":{}})"
                            : R"(,"type":"Chain","trigger":"always","details":{"chain_event":"3"}})");
  }
  return level(id, events);
}

struct Design {
  std::string name;
  std::string folder;               // a folder to copy, or empty
  std::string text;                 // else the design itself
  std::vector<std::string> full{};  // output files linked to /dev/full, which takes no byte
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

  // The text databases beside the levels: their stops, and the item names the levels look up.
  const std::vector<std::string> shops = {level(1, kShops), level(2, kChain), level(3, kShops)};
  all.push_back({"a stop in the monsters", "",
                 designOf(Sections{.monsters = R"([{"name":"Orc"},5,{"name":"Elf"}])", .levels = shops})});
  all.push_back({"a stop in the spells", "",
                 designOf(Sections{
                     .monsters = R"([{"name":"Orc"}])", .spells = R"([{"name":"S"},[]])", .levels = shops})});
  all.push_back(
      {"a stop in the items, which levels look up", "",
       designOf(Sections{.items = R"([{"identified_name":"Sword","id":"1"},"x"])", .levels = shops})});
  all.push_back({"no items section", "", designOf(Sections{.items = "", .levels = shops})});
  all.push_back({"no levels section", "",
                 R"({"art":[],"sounds":[],"monsters":[{}],"spells":[{}],"items":[{}],"global":{}})"});
  all.push_back({"levels that is no array", "",
                 R"({"art":[],"sounds":[],"monsters":[{}],"spells":[],"items":[],"levels":{},"global":{}})"});
  all.push_back({"item names made distinct, looked up by the levels", "",
                 designOf(Sections{.items = kSharedNames, .levels = shops})});
  std::vector<std::string> tiny;
  for (int i = 1; i <= 300; ++i) tiny.push_back(level(i, i % 2 == 0 ? kShops : kChain));
  // Items enough to be read in slices (groups of 4096), which the levels wait for while they are
  // read, and read themselves where no thread has started them; and a stop among them.
  std::vector<std::string> swords;
  for (int i = 1; i <= 20000; ++i)
    swords.push_back(R"({"identified_name":"Sword","id":")" + std::to_string(i % 3) + "\"}");
  std::vector<std::string> slicedItems = swords;
  slicedItems[2] = R"({"identified_name":"Axe","id":"3"})";
  all.push_back({"items read in slices, which many levels wait for", "",
                 designOf(Sections{.items = "[" + joined(slicedItems) + "]", .levels = tiny})});
  slicedItems[15000] = "\"x\"";
  all.push_back({"a stop among items read in slices, which many levels wait for", "",
                 designOf(Sections{.items = "[" + joined(slicedItems) + "]", .levels = tiny})});
  all.push_back({"many tiny levels", "", designOf(Sections{.items = kSharedNames, .levels = tiny})});
  // Monsters and spells enough to be read in slices (groups of 4096), every 700th with a member
  // missing, some monsters carrying an item that items.txt lacks; levels that name monsters and
  // spells of the last slices and some that are not there; then a stop at the first element of a
  // slice, and one at the last element of the slice before it.
  std::vector<std::string> slicedMonsters;
  std::vector<std::string> slicedSpells;
  for (int i = 0; i < 13000; ++i) {
    const std::string carried = i % 2000 == 3 ? "Sword" : "Lost " + std::to_string(i);
    slicedMonsters.push_back(morv::testing::monsterRecord(
        i, i % 700 == 5,
        i % 1000 == 3 ? R"(,"equip_item_01":")" + carried + R"(","equip_item_01_count":"1")" : ""));
    slicedSpells.push_back(morv::testing::spellRecord(i, i % 700 == 9));
  }
  const std::string namer =
      R"({"id":1,"type":"Combat","trigger":"always","details":{"monster_1_type":"MONSTER 12999",)"
      R"("monster_2_type":"Monster 13000"}},{"id":2,"type":"Temple","details":{"spellbook":{"spellList":)"
      R"([{"name":"Spell 12345"},{"name":"Spell 13000"}]}}})";
  const std::vector<std::string> namers = {level(1, namer), level(2, kChain), level(3, namer)};
  Sections sliced{.monsters = "[" + joined(slicedMonsters) + "]",
                  .spells = "[" + joined(slicedSpells) + "]",
                  .levels = namers};
  all.push_back({"monsters and spells read in slices, with reports", "", designOf(sliced)});
  slicedMonsters[8192] = "5";
  all.push_back(
      {"a stop at the first monster of a slice", "",
       designOf(Sections{
           .monsters = "[" + joined(slicedMonsters) + "]", .spells = sliced.spells, .levels = namers})});
  slicedSpells[4095] = "[]";
  all.push_back(
      {"a stop at the last spell of a slice", "",
       designOf(Sections{
           .monsters = sliced.monsters, .spells = "[" + joined(slicedSpells) + "]", .levels = namers})});
  all.push_back({"a spells file of slices that cannot be written", "", designOf(sliced), {"spells.txt"}});

  // Files that fail to take their bytes: one by one stops at the first block that a file does not
  // take, so the console lines and reports after it are not printed.
  const std::string large = design({level(1, kChain), largeLevel(2), level(3, kShop)});
  all.push_back({"a level file over 1 MiB", "", large});
  all.push_back({"a level file over 1 MiB that cannot be written", "", large, {"Level002.txt"}});
  all.push_back({"a small level file that cannot be written", "", large, {"Level003.txt"}});
  const std::string monsters =
      designOf(Sections{.monsters = "[" + joined(times(3000, "{}")) + "]", .levels = shops});
  all.push_back({"a monsters file over 1 MiB that cannot be written", "", monsters, {"monsters.txt"}});
  all.push_back({"a report log over 1 MiB that cannot be written while the monsters are converted",
                 "",
                 monsters,
                 {"JReaderErrors.txt"}});
  std::vector<std::string> reported;
  for (int i = 1; i <= 1800; ++i) reported.push_back("{\"id\":" + std::to_string(i) + "}");
  all.push_back({"a report log over 1 MiB that cannot be written while the levels are converted",
                 "",
                 design(reported),
                 {"JReaderErrors.txt"}});
  // The items are done long before the monsters, and their records written in their turn, after the
  // stage has left the items: texts laid out without their backslashes must still be there.
  all.push_back({"items with backslashes written after the monsters", "",
                 designOf(Sections{
                     .monsters = "[" + joined(times(3000, "{}")) + "]",
                     .items = R"([{"identified_name":"A \"long\" name, with a back\\slash","id":"1",)"
                              R"("special_ability":"An ability over fifteen bytes long, with a \\ in it"},)"
                              R"({"identified_name":"Axe","id":"2\\3","special_ability":"\\"}])",
                     .levels = shops})});
  all.push_back({"an items file that cannot be written",
                 "",
                 designOf(Sections{.items = kSharedNames, .levels = shops}),
                 {"items.txt"}});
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
  for (const std::string& name : d.full) fs::create_symlink("/dev/full", dir.file(name));
}

// The two runs gave the same exit code, standard output and error, and the same files.
void expectSameRuns(const ProcessResult& byOne, const ProcessResult& side, const std::string& oneDir,
                    const std::string& sideDir) {
  EXPECT_EQ(byOne.exitCode, side.exitCode);
  EXPECT_EQ(byOne.signal, 0);
  EXPECT_EQ(side.signal, 0);
  EXPECT_EQ(byOne.out, side.out);
  EXPECT_EQ(byOne.err, side.err);
  std::vector<std::string> oneFiles;
  std::vector<std::string> sideFiles;
  for (const auto& entry : fs::directory_iterator(oneDir))
    oneFiles.push_back(entry.path().filename().string());
  for (const auto& entry : fs::directory_iterator(sideDir))
    sideFiles.push_back(entry.path().filename().string());
  std::sort(oneFiles.begin(), oneFiles.end());
  std::sort(sideFiles.begin(), sideFiles.end());
  ASSERT_EQ(oneFiles, sideFiles);
  for (const std::string& name : oneFiles) {
    SCOPED_TRACE(name);
    if (fs::is_symlink(oneDir + "/" + name)) continue;
    EXPECT_EQ(readFile(oneDir + "/" + name), readFile(sideDir + "/" + name));
  }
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
      ProcessResult byOne = runConverter(oneArgs, "", 120, one.path());
      ProcessResult byEight = runConverter(eightArgs, "", 120, eight.path());
      expectSameRuns(byOne, byEight, one.path(), eight.path());
      if (!report.empty()) {
        EXPECT_TRUE(one.exists("report.jsonl"));
      }
      if (!d.full.empty() && report.empty()) {
        // A file that does not take its bytes: also four at once, the default on most machines.
        EXPECT_EQ(byOne.exitCode, 2);
        ScratchDir four;
        prepare(d, four);
        ProcessResult byFour =
            runConverter({"--no-pause", "--jobs", "4", "design.json"}, "", 120, four.path());
        expectSameRuns(byOne, byFour, one.path(), four.path());
      }
    }
  }
}

// A file system that fills up while a level file over 1 MiB is written: the runs one by one and
// four at once stop at the same block, after the same lines. Each run gets a fresh small tmpfs, which
// needs the right to mount (root); elsewhere the test is skipped.
TEST(Jobs, AFullFileSystemStopsOneByOneAndSideBySideAlike) {
  struct Mount {
    std::string path;
    bool mounted = false;
    Mount(const std::string& where, const std::string& size) : path(where) {
      fs::create_directory(path);
      mounted = mount("tmpfs", path.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    }
    ~Mount() {
      if (mounted) umount(path.c_str());
    }
  };
  const std::string text = design({level(1, kChain), largeLevel(2), level(3, kShop)});
  // Full in the level file's first block, at its close (the design takes about 450 KiB of the
  // room, the level file 1.9 MiB), and about when the files after it are written.
  for (const std::string size : {"800k", "1600k", "2476k"}) {
    SCOPED_TRACE(size);
    ScratchDir outer;
    Mount one(outer.file("one"), size);
    Mount four(outer.file("four"), size);
    if (!one.mounted || !four.mounted) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    for (const Mount* m : {&one, &four}) {
      morv::testing::writeFile(m->path + "/design.json", text);
      morv::testing::writeFile(m->path + "/MORVArtMap.txt",
                               "\"camp\" \"camp.png\"\n\"walls\" \"w.png\" \"d.png\"\n");
    }
    ProcessResult byOne = runConverter({"--no-pause", "--jobs", "1", "design.json"}, "", 120, one.path);
    ProcessResult byFour = runConverter({"--no-pause", "--jobs", "4", "design.json"}, "", 120, four.path);
    if (size != "2476k") {
      EXPECT_EQ(byOne.exitCode, 2);
      EXPECT_NE(byOne.err.find("Error: Cannot write output file 'Level002.txt'\n"), std::string::npos)
          << byOne.err;
    }
    expectSameRuns(byOne, byFour, one.path, four.path);
  }
}

// With more jobs the text databases and the levels are converted while the parse still reads the
// design, each kept until its turn: a parse that stops after many of them were converted loses what
// one job loses, and nothing of a lost part reaches the console or the output folder. The design:
// monsters, spells and items, then many levels, the file damaged in the last level, in "global"
// after the levels, or at a member that cannot begin in the last level.
TEST(Jobs, AParseStopAfterPartsWereConvertedEarlyLosesWhatOneJobLoses) {
  std::vector<std::string> many;
  for (int i = 1; i <= 1500; ++i) many.push_back(level(i, i % 2 == 0 ? kShops : kChain));
  const std::string whole =
      designOf(Sections{.monsters = "[" + joined(times(2000, R"({"name":"Orc"})")) + "]",
                        .spells = R"([{"name":"S"}])",
                        .items = kSharedNames,
                        .levels = many});
  const size_t lastLevel = whole.rfind("{\"id\":1500,");
  const size_t global = whole.rfind("\"global\":");
  struct Case {
    std::string name;
    std::string text;
    bool levelsLost;
  };
  const std::vector<Case> cases = {
      {"the file ends inside the last level", whole.substr(0, lastLevel + 40), true},
      {"the file ends inside global, after the levels", whole.substr(0, global + 14), false},
      {"a member that cannot begin in the last level",
       whole.substr(0, lastLevel + 11) + "{\"x\":1}," + whole.substr(lastLevel + 11), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir one;
    prepare(Design{c.name, "", c.text}, one);
    const ProcessResult byOne =
        runConverter({"--no-pause", "--jobs", "1", "design.json"}, "", 120, one.path());
    EXPECT_EQ(byOne.exitCode, 2);
    EXPECT_NE(byOne.err.find("parsing stopped"), std::string::npos) << byOne.err;
    EXPECT_EQ(byOne.err.find("Lost with the rest of the file: \"levels\"") != std::string::npos, c.levelsLost)
        << byOne.err;
    EXPECT_EQ(one.exists("Level001.txt"), !c.levelsLost);
    EXPECT_EQ(one.exists("Level1500.txt"), !c.levelsLost);
    for (const char* jobs : {"4", "8"}) {
      SCOPED_TRACE(std::string(jobs) + " jobs");
      ScratchDir side;
      prepare(Design{c.name, "", c.text}, side);
      const ProcessResult bySide =
          runConverter({"--no-pause", "--jobs", jobs, "design.json"}, "", 120, side.path());
      expectSameRuns(byOne, bySide, one.path(), side.path());
      if (c.levelsLost) {
        for (const std::string& name : filesIn(side)) EXPECT_FALSE(name.starts_with("Level")) << name;
        EXPECT_EQ(bySide.out.find("Level0"), std::string::npos);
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
