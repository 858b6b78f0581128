// The entry points of every converted level, which the levels stage records and the global data
// reads: outputs of the run that every stage after the levels sees.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morv {

struct EntryPoint {
  int32_t index = 0;
  std::string facing;
  int32_t x = 0;
  int32_t y = 0;
};

struct LevelEntryPoints {
  int32_t level = 0;
  std::vector<EntryPoint> points;
};

}  // namespace morv
