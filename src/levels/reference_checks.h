// The checks of what the design's levels refer to: a warning for every reference that leads nowhere.
// Each level is checked when it is handed on to the run, in level order on the run's thread, against
// itself (its events, cells, step events and chains) and against the text databases (items,
// monsters, spells); what needs every level (levels of one number, destinations) is checked after
// the last. A level keeps for that only its number, line, map size and entry points, and the
// destinations its events lead to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/references.h"
#include "core/warning.h"

namespace morv::levels {

class ReferenceChecks {
 public:
  // The level just handed on, whose notes are `references` and whose entry points are `points`;
  // the notes are emptied.
  void level(Context& run, LevelReferences& references, const LevelEntryPoints& points);
  // A level that stopped half-way (a check goes on after it): it exists, as far as it was read,
  // but what it refers to is not checked.
  void stoppedLevel(LevelReferences& references, const LevelEntryPoints* points);
  // After the last level: the levels that share a number, and the destinations.
  void design(Context& run);

 private:
  struct Outline {
    int32_t level = 0;
    int32_t line = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<int32_t> entryPoints;  // sorted
  };
  struct Destination {
    DestinationReference reference;
    Place place;
  };

  void outline(const LevelReferences& references, const LevelEntryPoints* points);

  std::vector<Outline> outlines_;  // in level order
  std::vector<Destination> destinations_;
};

// "Level%03d.txt" of a level number.
std::string levelFileOf(int32_t level);

}  // namespace morv::levels
