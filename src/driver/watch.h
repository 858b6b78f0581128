// --watch: the converter converts, waits for the design file or its art map to change, and converts
// again, until the designer ends it with Enter (or the end of standard input) or Ctrl-C.
#pragma once

#include "core/console.h"
#include "driver/program.h"

namespace morv::driver {

// Runs the watch on the options' design; gives the exit code of its last run, or 2 where the build
// has no --watch.
int watchDesign(const Options& options, Console& console);

}  // namespace morv::driver
