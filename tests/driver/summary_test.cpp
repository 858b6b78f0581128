// The summary's text from what a run did, for the cases the process tests do not reach cheaply:
// many level files, a check that stopped, the names that count as the converter's.
#include "driver/summary.h"

#include <gtest/gtest.h>

#include <string>

namespace morv::driver {
namespace {

// Files are added in the order a run would open them, and the tests expect the summary to list
// them in that same order.
void created(RunOutputs& outputs, const std::string& name, OutputFile::State state) {
  outputs.files.push_back(OutputFile{name, state});
}

TEST(SummaryText, ShowsManyLevelFilesAsTheirCountAndRange) {
  RunInputs inputs;
  inputs.outputFolder = "out/";
  RunOutputs outputs;
  created(outputs, "JReaderErrors.txt", OutputFile::State::kComplete);
  // Stopping at 9 keeps the number three digits wide behind the fixed "Level00"; 10 would give
  // Level0010.txt, which is no output name.
  for (int level = 1; level <= 9; ++level) {
    created(outputs, "Level00" + std::to_string(level) + ".txt", OutputFile::State::kComplete);
  }
  // A level number twice writes its file twice: it is named once.
  created(outputs, "Level001.txt", OutputFile::State::kComplete);
  created(outputs, "GlobalData.txt", OutputFile::State::kComplete);
  // The level count is told as given, not taken from the files: ten levels converted, yet nine
  // level files, as Level001.txt came twice.
  outputs.counts.levels = 10;
  outputs.counts.events = 1;
  Journal journal;
  journal.add(Record(RecordKind::kMessage, "Unable to map graphic for picture 'a'", 0));
  SummaryFacts facts{inputs, outputs, journal, "d.json", nullptr, {}, {"Level010.txt"}, 2.5};
  EXPECT_EQ(summaryText(facts),
            "Summary: complete.\n"
            "  Converted: 10 levels, 1 event, 0 monsters, 0 spells and 0 items.\n"
            "  Written in 'out/': JReaderErrors.txt, 9 level files (Level001.txt to Level009.txt), "
            "GlobalData.txt.\n"
            "  Not from this run (older files of the output names, left as they were): Level010.txt.\n"
            "  1 message:\n"
            "    1  Unable to map graphic for picture '%s'\n"
            "  Took 2.50 s.\n");
}

// A null stop reads as complete, a set one as stopped. Of the planned names, those neither
// complete nor partial are told as not written. JReaderErrors.txt, still being written here, is
// expected in none of the three lists. Without a duration there is no "Took" line, and without an
// output folder the text says "the current folder".
TEST(SummaryText, OfACheckThatStoppedSaysWhatWouldBe) {
  RunInputs inputs;
  inputs.check = true;
  RunOutputs outputs;
  created(outputs, "JReaderErrors.txt", OutputFile::State::kWriting);
  created(outputs, "monsters.txt", OutputFile::State::kComplete);
  created(outputs, "spells.txt", OutputFile::State::kWriting);
  outputs.counts.monsters = 3;
  Journal journal;
  journal.add(Record(RecordKind::kReport, "Cannot find data named x", 4));
  StopFacts stop{
      "Internal error in Spells.  f not null", "Internal error in Spells.  f not null", 0, {}, "", ""};
  SummaryFacts facts{
      inputs,
      outputs,
      journal,
      "d.json",
      &stop,
      {"JReaderErrors.txt", "monsters.txt", "spells.txt", "items.txt", "GlobalData.txt", "Classes.txt"},
      {},
      std::nullopt};
  EXPECT_EQ(
      summaryText(facts),
      "Summary of the check (no file was written): stopped by \"Internal error in Spells.  f not null\".\n"
      "  Converted before the stop: 0 levels, 0 events, 3 monsters, 0 spells and 0 items.\n"
      "  Would be complete in the current folder: monsters.txt.\n"
      "  Would be partial, written as far as the stop: spells.txt.\n"
      "  Not written: items.txt, GlobalData.txt, Classes.txt.\n"
      "  1 report:\n"
      "    1  Cannot find data named %s  (line 4)\n");
}

// A level name holds its number as "%03d" prints it: 1 gives 001, -1 gives -01 since the sign
// takes up width, and 1234 stays whole. So Level1.txt and Level0001.txt are refused, as are other
// letter case and a number too large for an int.
TEST(SummaryText, KnowsTheNamesTheConverterWrites) {
  struct Case {
    const char* name;
    bool output;
  } cases[] = {
      {"monsters.txt", true},          {"Classes.txt", true},   {"JReaderErrors.txt", true},
      {"Level001.txt", true},          {"Level020.txt", true},  {"Level1234.txt", true},
      {"Level-01.txt", true},          {"Level000.txt", true},  {"Level1.txt", false},
      {"Level0001.txt", false},        {"Level.txt", false},    {"Level-1.txt", false},
      {"level001.txt", false},         {"Level001.TXT", false}, {"design.json", false},
      {"Level99999999999.txt", false}, {"Monsters.txt", false}, {"Level0x1.txt", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isOutputName(c.name), c.output) << c.name;
}

}  // namespace
}  // namespace morv::driver
