// What a run of --watch tells of the changes since the run before, as whole texts: the levels
// changed, added and gone; the files rewritten and those that kept their bytes; the records new and
// fixed by message pattern, the stops against the run before and the rest against the last run that
// went to its end; a check, which writes nothing; the first run, against the files that were there.
#include "driver/changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morv::driver {
namespace {

using File = RunFacts::File;
using Count = RunFacts::Count;

constexpr RecordKind kReport = RecordKind::kReport;
constexpr RecordKind kWarning = RecordKind::kWarning;
constexpr RecordKind kStop = RecordKind::kStop;

// A run that wrote `files` (a name ending in '=' kept its bytes) and had `counts`; the level files
// among them are its levels, with `planned` beside them.
RunFacts run(const std::vector<std::string>& files, std::vector<Count> counts = {},
             const std::vector<std::string>& planned = {}) {
  RunFacts facts;
  for (const std::string& name : files) {
    const bool same = name.back() == '=';
    facts.written.push_back(File{same ? name.substr(0, name.size() - 1) : name, same});
  }
  for (const File& file : facts.written) {
    if (file.name.starts_with("Level")) facts.levels.push_back(file.name);
  }
  for (const std::string& name : planned) facts.levels.push_back(name);
  facts.counts = std::move(counts);
  return facts;
}

TEST(ChangesTest, TellsWhatChangedSinceTheLastRun) {
  struct Case {
    const char* what;
    RunFacts last;
    RunFacts now;
    std::string text;
  };
  const Case cases[] = {
      {"nothing changed",
       run({"JReaderErrors.txt", "Level001.txt", "GlobalData.txt"},
           {{kReport, "Cannot find data named %s", 2}}),
       run({"JReaderErrors.txt=", "Level001.txt=", "GlobalData.txt="},
           {{kReport, "Cannot find data named %s", 2}}),
       "Changes since the last run:\n"
       "  No level changed, added or gone.\n"
       "  No file rewritten: the 3 files kept their bytes and times.\n"
       "  The same reports, messages and warnings as the last run.\n"},
      {"a level changed, one added and one gone, records new and fixed",
       run({"JReaderErrors.txt", "Level001.txt", "Level002.txt", "Level003.txt", "GlobalData.txt"},
           {{kWarning, "Event %d is on no map cell", 1},
            {kReport, "Cannot find data named %s", 12},
            {kReport, "Unknown Tour step type", 3}}),
       run({"JReaderErrors.txt", "Level001.txt=", "Level002.txt", "Level004.txt", "GlobalData.txt="},
           {{kWarning, "Event %d is on no map cell", 1},
            {kWarning, "\"%s\" chains to event %d, which level %d does not have", 2},
            {kReport, "Cannot find data named %s", 1}}),
       "Changes since the last run:\n"
       "  Levels changed: Level002.txt; added: Level004.txt; gone: Level003.txt (its file is left as it "
       "was).\n"
       "  Rewritten: JReaderErrors.txt, Level002.txt, Level004.txt; the other 2 files kept their bytes and "
       "times.\n"
       "  New, by message:\n"
       "    +2  \"%s\" chains to event %d, which level %d does not have  (warning, 2 now)\n"
       "  Fixed, by message:\n"
       "    -11  Cannot find data named %s  (report, 1 now)\n"
       "     -3  Unknown Tour step type  (report, 0 now)\n"},
      {"a stop: what the run did not reach is not fixed",
       run({"JReaderErrors.txt", "Level001.txt", "Level002.txt"},
           {{kReport, "Cannot find data named %s", 4}}),
       run({"JReaderErrors.txt", "Level001.txt"},
           {{kStop, "Map too large", 1},
            {kReport, "Cannot find data named %s", 1},
            {kReport, "Bad item name", 1}},
           {"Level002.txt"}),
       "Changes since the last run:\n"
       "  Levels changed: Level001.txt.\n"
       "  Rewritten: JReaderErrors.txt, Level001.txt.\n"
       "  The run stopped: of its reports, messages and warnings only the new ones are told.\n"
       "  New, by message:\n"
       "    +1  Map too large  (stop, 1 now)\n"
       "    +1  Bad item name  (report, 1 now)\n"},
      {"more than ten patterns new", run({"JReaderErrors.txt"}),
       run({"JReaderErrors.txt"},
           [] {
             std::vector<Count> counts;
             for (int i = 1; i <= 12; ++i) counts.push_back({kReport, "Message " + std::to_string(i), 1});
             return counts;
           }()),
       "Changes since the last run:\n"
       "  No level changed, added or gone.\n"
       "  Rewritten: JReaderErrors.txt.\n"
       "  New, by message:\n"
       "    +1  Message 1  (report, 1 now)\n    +1  Message 2  (report, 1 now)\n"
       "    +1  Message 3  (report, 1 now)\n    +1  Message 4  (report, 1 now)\n"
       "    +1  Message 5  (report, 1 now)\n    +1  Message 6  (report, 1 now)\n"
       "    +1  Message 7  (report, 1 now)\n    +1  Message 8  (report, 1 now)\n"
       "    +1  Message 9  (report, 1 now)\n    +1  Message 10  (report, 1 now)\n"
       "    and 2 more messages\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(changesText(&c.last, nullptr, c.now), c.text) << c.what;
}

// After runs that stopped, the reports and warnings are told against the last run that went to its
// end: those the stopped runs did not reach are neither new nor fixed once the design is mended.
TEST(ChangesTest, AfterAStopTheRecordsAreComparedWithTheLastRunThatWentToItsEnd) {
  const RunFacts complete =
      run({"JReaderErrors.txt", "Level001.txt"}, {{kWarning, "Item \"%s\" of \"%s\"", 5}});
  const RunFacts stopped = run({"JReaderErrors.txt"}, {{kStop, "Map too large", 1}}, {"Level001.txt"});
  const RunFacts mended =
      run({"JReaderErrors.txt", "Level001.txt="}, {{kWarning, "Item \"%s\" of \"%s\"", 4}});
  EXPECT_EQ(changesText(&stopped, &complete, mended),
            "Changes since the last run:\n"
            "  No level changed, added or gone.\n"
            "  Rewritten: JReaderErrors.txt; the other file kept its bytes and time.\n"
            "  Reports, messages and warnings against the last run that went to its end:\n"
            "  Fixed, by message:\n"
            "    -1  Map too large  (stop, 0 now)\n"
            "    -1  Item \"%s\" of \"%s\"  (warning, 4 now)\n");
}

TEST(ChangesTest, TheFirstRunAndChecks) {
  EXPECT_EQ(changesText(nullptr, nullptr, run({"JReaderErrors.txt", "Level001.txt=", "Classes.txt"})),
            "Against the files that were there:\n"
            "  Rewritten: JReaderErrors.txt, Classes.txt; the other file kept its bytes and time.\n");
  RunFacts check = run({"JReaderErrors.txt", "Level002.txt"});
  check.check = true;
  EXPECT_EQ(changesText(nullptr, nullptr, check), "");
  RunFacts before = run({"JReaderErrors.txt", "Level001.txt"});
  before.check = true;
  EXPECT_EQ(changesText(&before, nullptr, check),
            "Changes since the last run:\n"
            "  Levels added: Level002.txt; gone: Level001.txt (its file is left as it was).\n"
            "  The same reports, messages and warnings as the last run.\n");
}

}  // namespace
}  // namespace morv::driver
