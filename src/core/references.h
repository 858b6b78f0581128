// What a level refers to, noted while it is converted and checked once it is handed on: its
// events (ids, lines, whether a map cell places them), the map cells and step events that name
// events, and every member of an event that names another event, a destination, an item, a
// monster or a spell. Only ids, sizes and the names referred to are kept, never a tree, so that
// a level's notes cost a small part of what its file does.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace morv {

// One source event of the level, in the order of the level's "events".
struct EventNote {
  uint32_t id = 0;        // as the engine reads it: the 32 bits of "id"
  bool hasId = false;     // an absent "id" is no id
  bool hasPlace = false;  // written with a place ("general" and its "xy"): every kind but a few
  bool placed = false;    // a map cell of the level names it
  int32_t line = 0;       // of its opening brace
  std::string type;       // the source "type" text
};

// A member of an event that names something, and where: `event` is the position of the event in
// the notes' `events`, `line` the design line of the member (or of the event where the member's
// own is not known).
struct Reference {
  uint32_t event = 0;
  int32_t line = 0;
  std::string member;
};

struct ChainReference : Reference {
  uint32_t target = 0;  // an event id of the level
};

struct DestinationReference : Reference {
  int32_t level = 0;        // the level number as written ("level")
  int32_t entryPoint = -1;  // negative for none: then the place (x, y) counts
  int32_t x = 0;
  int32_t y = 0;
};

struct NameReference : Reference {
  std::string name;
};

// A map cell of the level's map that names an event.
struct CellReference {
  int32_t x = 0;
  int32_t y = 0;
  int32_t line = 0;
  uint32_t event = 0;
};

// A step event of the level ("step_events"), which names an event by its "event_id" text.
struct StepReference {
  int32_t line = 0;
  std::string id;  // the step event's own "id" text
  uint32_t event = 0;
};

struct LevelReferences {
  int32_t level = 0;  // the level's number ("id")
  int32_t line = 0;   // of its opening brace
  int32_t width = 0;  // of its map
  int32_t height = 0;
  std::vector<EventNote> events;
  std::vector<CellReference> cells;
  std::vector<StepReference> steps;
  std::vector<uint32_t> restEvents;  // the events the level's rest settings name (not written)
  std::vector<ChainReference> chains;
  std::vector<DestinationReference> destinations;
  std::vector<NameReference> items;     // the "itemID" written, which must be an item of items.txt
  std::vector<NameReference> monsters;  // the monster names written
  std::vector<NameReference> spells;    // the spell names written

  void clear() {
    level = 0;
    line = 0;
    width = 0;
    height = 0;
    events.clear();
    cells.clear();
    steps.clear();
    restEvents.clear();
    chains.clear();
    destinations.clear();
    items.clear();
    monsters.clear();
    spells.clear();
  }
};

// What the text databases give the design's other references to check against: the monsters' and
// spells' names, and the items the monsters carry (checked once the items are known). The names are
// kept as 64-bit hashes, the carriers' and items' names as views of the design's bytes (which stay
// for the whole run) where they are there as they are: a design of a million monsters costs a few
// bytes a monster.
struct DatabaseNames {
  std::vector<uint64_t> monsters;  // the names in upper case: the engine finds a monster whatever its case
  std::vector<uint64_t> spells;
  struct Equipment {
    int32_t line = 0;      // of the member naming the item
    uint32_t carrier = 0;  // in carriers
    uint32_t item = 0;     // in carried
    uint8_t slot = 0;      // of the member "equip_item_NN"
  };
  std::vector<Equipment> equipment;
  std::vector<std::string_view> carriers;  // the names of the monsters that carry items, as given
  std::vector<std::string_view> carried;   // the items carried, each once
  std::deque<std::string> kept;            // the names the design's bytes do not hold as they are
};

// The hash names are kept by.
inline uint64_t nameHash(std::string_view name) {
  // FNV-1a: the same on every platform, and 64 bits also where size_t has 32.
  uint64_t hash = 14695981039346656037ull;
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

// Sorts `hashes` and drops those twice, for lookups by bisection.
inline void sortHashes(std::vector<uint64_t>& hashes) {
  std::sort(hashes.begin(), hashes.end());
  hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
}

// Whether the sorted `hashes` hold the hash of `name`.
inline bool hasName(const std::vector<uint64_t>& hashes, std::string_view name) {
  return std::binary_search(hashes.begin(), hashes.end(), nameHash(name));
}

}  // namespace morv
