// The conversion stages in their fixed order, in one table: art, sounds, monsters, spells, items,
// the monsters' equipment, levels, global data, classes. The run one by one and the run with more
// jobs both go through it, and the file guard and the summary take the output files from it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/context.h"
#include "core/output.h"
#include "driver/run_state.h"
#include "json/cursor.h"
#include "json/document.h"
#include "textdb/item_catalog.h"

namespace morv::driver {

// The file every report of the run goes to: created before the first stage, written to the end.
inline constexpr std::string_view kReportLogFile = "JReaderErrors.txt";
// What the levels stage writes: one file per level, named by the level's id (levels::levelFileOf).
inline constexpr std::string_view kLevelFiles = "LevelNNN.txt";

// How a stage enters its section, a member of the design's root object, on a fresh copy of the
// base cursor.
enum class Entry : uint8_t {
  kNone,           // it reads no section
  kWalked,         // an array only walked: when absent, reported, and the run goes on
  kArray,          // when absent, reported, and the run stops once the stage is done with it
  kArrayInGroups,  // the same, its elements in groups (json::Cursor::enterArrayInGroups)
  // The same, with the next stage's section entered before this stage converts and left after that
  // stage: the next section's absence is reported first, the stop for this one's comes last.
  kArrayAroundNext,
  kObject,  // an object, as kArray
};

// What a converter works with (stages.cpp).
struct StageWork;

struct Stage {
  std::string_view section;  // its member of the root object ("" for none)
  Entry entry;
  std::string_view file;  // the output file it writes: empty for none, kLevelFiles for the level files
  // Converts the stage from its section's cursor (not entered for Entry::kNone).
  void (*convert)(StageWork& work, json::Cursor& section);
  // With more than one job, converted on the run's runner from the start of the run, beside the
  // levels, into a capture handed on in the stage's turn.
  bool besideLevels;
};

// The stages in their order.
std::span<const Stage> stages();

// The files of the output folder that every run writes, in the order it creates them: the report
// log, then each stage's but the level files, whose names come from the design.
std::vector<std::string_view> fixedOutputFiles();

// The stages of a run, set up before its design is read, run once it is. With more than one job
// (and a runner with workers), the text databases beside the levels and the levels themselves
// begin on the run's runner as the parse reads their parts, each kept in a capture, and run() hands
// them on in stage order; with one job, run() converts every stage in order. The items stage's
// names are the run's item catalog for the time of the stages.
class Stages {
 public:
  Stages(RunState& run, json::Document& document, OutputSink& reportLog);
  // Gives up what was begun and not handed on (the run stopped before run() ended).
  ~Stages();
  Stages(const Stages&) = delete;
  Stages& operator=(const Stages&) = delete;

  // After the parse: every stage, in order. When it returns, or throws, nothing of the stages runs.
  void run();

 private:
  class Ahead;

  RunState& run_;
  json::Document& document_;
  OutputSink& reportLog_;
  textdb::SharedItemCatalog items_;
  std::unique_ptr<Ahead> ahead_;
};

}  // namespace morv::driver
