// What the stages of a run are handed, split by what it holds: the run's inputs, read-only once
// their stage has set them and shared by every level converted beside another; the run's outputs,
// which the stages add to; and the state of the level being converted. Nothing of it is global, so
// each stage can run on a small document in a test. A stage's own flags stay with the stage.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/art_map.h"
#include "core/console.h"
#include "core/input_files.h"
#include "core/item_catalog.h"
#include "core/level_state.h"
#include "core/output.h"

namespace morv {

inline constexpr const char* kBanner = "I am ConvertMORV version 1.0007";

struct RunInputs {
  RunInputs() = default;
  RunInputs(const RunInputs&) = delete;
  RunInputs& operator=(const RunInputs&) = delete;

  // Each ends with its separator, or is empty for the current folder. The design folder holds the
  // design file and MORVArtMap.txt; the output folder is where every output file is created (the
  // design folder, as the run sets it).
  std::string designFolder;
  std::string outputFolder;
  InputFiles files;  // the design file and the art map, which no output may be created over
  ArtMap artMap;
  ItemCatalog items;  // the names items.txt lists, once the items stage has run
  // How many levels may be converted at once (the levels stage); 1 converts them one by one.
  int jobs = 1;
};

struct RunOutputs {
  std::vector<LevelEntryPoints> levelEntryPoints;  // of every level converted, in level order
  std::vector<std::string> notWritten;             // files the run went on without, named at its end
};

// What happens when an output file cannot be created.
enum class IfNotCreated { kStop, kGoOn };

struct Context {
  Context(Console& console, const RunInputs& inputs, RunOutputs& outputs, LevelState& level)
      : console(console), inputs(inputs), outputs(outputs), level(level) {}

  // Creates (or truncates) the output file `fileName` in the output folder for `sink`. When it
  // cannot be created, the run stops with "Cannot open output file '<name>'" (kStop), or the call
  // gives false (kGoOn). Every output file of the run is created here; one that is an input file
  // stops the run, before it is created.
  bool createFile(OutputSink& sink, std::string_view fileName,
                  IfNotCreated ifNot = IfNotCreated::kStop) const;

  Console& console;
  const RunInputs& inputs;
  RunOutputs& outputs;
  LevelState& level;
};

// A run in one piece: its inputs, outputs and level state, and the context over them. The driver
// and the tests set the inputs through it.
struct RunState {
  explicit RunState(Console& console) : context(console, inputs, outputs, level) {}
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  RunInputs inputs;
  RunOutputs outputs;
  LevelState level;
  Context context;
};

}  // namespace morv
