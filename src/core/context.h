// What the stages of a run are handed, split by what it holds: the run's inputs, read-only once
// their stage has set them and shared by every level converted beside another; the run's outputs,
// which the stages add to; and the state of the level being converted. Nothing of it is global, so
// each stage can run on a small document in a test. A stage's own flags stay with the stage.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "core/art_map.h"
#include "core/console.h"
#include "core/entry_points.h"
#include "core/input_files.h"
#include "core/item_names.h"
#include "core/output.h"
#include "core/references.h"

namespace morv {

class Capture;
struct Context;
struct LevelState;  // events/level_state.h: the stages of the levels and their events use it
class TaskRunner;

// What the levels stage does with a stop inside one level: without a handler the stop ends the run;
// a check of the design tells it and goes on with the next level.
class LevelStops {
 public:
  virtual ~LevelStops() = default;
  // Called while the stop is being handled (inside its catch), with the place of the stop on the
  // run's console; rethrows when the run ends there after all.
  virtual void stopped(Context& run) = 0;
};

inline constexpr const char* kBanner = "I am ConvertMORV version 1.0007";

struct RunInputs {
  RunInputs() = default;
  RunInputs(const RunInputs&) = delete;
  RunInputs& operator=(const RunInputs&) = delete;

  // Each ends with its separator, or is empty for the current folder. The design folder holds the
  // design file and MORVArtMap.txt; the output folder is where every output file is created (the
  // design folder unless --output-dir names another).
  std::string designFolder;
  std::string outputFolder;
  std::string designPath;          // as given, for the places of warnings
  bool makesOutputFolder = false;  // the output folder is made by the run when missing (--output-dir)
  InputFiles files;                // the design file and the art map, which no output may be created over
  // A check of the design (--check): the whole conversion runs, and every output file's bytes are
  // thrown away instead of written.
  bool check = false;
  // The runs of --watch: an output file is compared with the one there and written only from its
  // first byte that differs, so that a file whose bytes are the same keeps its times.
  bool keepsSameFiles = false;
  ArtMap artMap;
  // Where the names items.txt lists come from: the run's items stage, asked through awaitItemNames()
  // where a name is first needed (null: no items).
  const ItemNamesSource* items = nullptr;
  // The monsters' and spells' names and the monsters' equipment, once their stages have run; the
  // levels' references are checked against them when the levels are handed on.
  DatabaseNames names;
  // How many levels may be converted at once (the levels stage); 1 converts them one by one.
  int jobs = 1;
  // The run's threads, which every part done beside another is handed to; null, or one without a
  // worker, does everything on the thread that waits for it.
  TaskRunner* runner = nullptr;
  LevelStops* levelStops = nullptr;  // null: a stop inside a level ends the run
  // The design's bytes while the stages read them, or null: an output file closed after they
  // changed is not complete, as it may hold what they changed to.
  const InputBytes* design = nullptr;
};

// What the run converted, for its summary.
struct ConversionCounts {
  int64_t levels = 0;      // levels converted to their end
  int64_t events = 0;      // source events converted
  int64_t towns = 0;       // small towns: each became its buildings' events and its own
  int64_t townEvents = 0;  // the events the small towns became
  int64_t monsters = 0;
  int64_t spells = 0;
  int64_t items = 0;

  ConversionCounts& operator+=(const ConversionCounts& other) {
    levels += other.levels;
    events += other.events;
    towns += other.towns;
    townEvents += other.townEvents;
    monsters += other.monsters;
    spells += other.spells;
    items += other.items;
    return *this;
  }
};

struct RunOutputs {
  std::vector<LevelEntryPoints> levelEntryPoints;  // of every level converted, in level order
  std::vector<std::string> notWritten;             // files the run went on without, named at its end
  // Every output file the run set out to create, in that order (a name twice when it was written
  // twice); a deque, as each sink holds on to its entry.
  std::deque<OutputFile> files;
  ConversionCounts counts;
  // What the level being converted refers to, checked and emptied when it is handed on.
  LevelReferences references;
};

// What happens when an output file cannot be created.
enum class IfNotCreated { kStop, kGoOn };

struct Context {
  Context(Console& console, const RunInputs& inputs, RunOutputs& outputs, LevelState& level)
      : console(console), inputs(inputs), outputs(outputs), level(level) {}

  // Creates (or truncates) the output file `fileName` in the output folder for `sink`, and notes it
  // in the outputs' files. When it cannot be created, the run stops with "Cannot open output file
  // '<name>'" (kStop), or the call gives false (kGoOn). One that is an input file stops the run,
  // before it is created. A check creates nothing: the sink throws its bytes away. Every output
  // file of the run is created here.
  // A context of a part done aside creates nothing: the sink holds the file's bytes for its
  // capture, which creates the file through the run's context in the part's turn.
  bool createFile(OutputSink& sink, std::string_view fileName,
                  IfNotCreated ifNot = IfNotCreated::kStop) const;

  Console& console;
  const RunInputs& inputs;
  RunOutputs& outputs;
  LevelState& level;
  Capture* capture = nullptr;  // set for a part done aside: what it does is kept there
};

}  // namespace morv
