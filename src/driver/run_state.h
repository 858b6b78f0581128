// A run in one piece: its inputs, outputs and level state, and the context over them. The driver
// and the tests set the inputs through it.
#pragma once

#include "core/console.h"
#include "core/context.h"
#include "events/level_state.h"

namespace morv {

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
