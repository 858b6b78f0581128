/*
 * Turns references of a design's levels that lead nowhere into warnings with a place, a file and
 * advice. level runs the checks that need one level alone; they gather their warnings in a
 * LevelWarnings, which tells them sorted by line. What needs all levels waits: level and
 * stoppedLevel leave an outline of each level, level also keeps the destinations, and design reads
 * and empties both after the last level. Event ids, entry points and level numbers are found by
 * binary search, so their lists must be sorted before they are asked.
 */
#include "levels/reference_checks.h"

#include <algorithm>
#include <utility>

#include "core/messages.h"
#include "core/text.h"

namespace morv::levels {

namespace {

std::string quoted(std::string_view text) {
  return cat("\"", text, "\"");
}

// The wider signed type keeps an id above 2147483647 positive: 4294967295 is told as that and not
// as -1.
std::string unsignedNum(uint32_t value) {
  return num(static_cast<int64_t>(value));
}

// The place of a level's warning, inside the event at `event` of its notes when there is one.
Place placeOf(const LevelReferences& references, const EventNote* event) {
  Place place;
  place.enterLevel(references.level, references.line);
  if (event != nullptr) place.enterEvent(static_cast<int32_t>(event->id), event->type, event->line);
  return place;
}

// The events of a level by id, for the lookups of what names them.
class EventIds {
 public:
  // Sorted once here, because has is a binary search. Events without an id are left out, so that
  // their id field cannot answer a lookup; a repeated id does no harm.
  explicit EventIds(const std::vector<EventNote>& events) {
    ids_.reserve(events.size());
    for (const EventNote& event : events) {
      if (event.hasId) ids_.push_back(event.id);
    }
    std::sort(ids_.begin(), ids_.end());
  }
  bool has(uint32_t id) const { return std::binary_search(ids_.begin(), ids_.end(), id); }

 private:
  std::vector<uint32_t> ids_;
};

// A level's warnings, told in the order of their design lines once the level is checked, with
// what they have in common: the level and the file that holds what they concern.
struct LevelWarnings {
  const LevelReferences& references;
  std::string file;
  mutable std::vector<Warning> found;

  void warn(std::string_view pattern, const EventNote* event, int32_t line, std::string message,
            std::string advice, std::string value) const {
    Warning& warning = found.emplace_back();
    warning.pattern = pattern;
    warning.message = std::move(message);
    warning.line = line;
    warning.place = placeOf(references, event);
    warning.file = file;
    warning.advice = std::move(advice);
    warning.value = std::move(value);
  }
  void tell(Context& run) const {
    // Stable, so warnings of one line keep the order in which the checks found them. The loop
    // moves the warnings out, so the list is spent after one call.
    std::stable_sort(found.begin(), found.end(),
                     [](const Warning& a, const Warning& b) { return a.line < b.line; });
    for (Warning& warning : found) morv::warn(run, std::move(warning));
  }
  const EventNote* eventOf(const Reference& reference) const {
    // An index past the end of the events means a reference outside any event; with the null,
    // placeOf names only the level.
    return reference.event < references.events.size() ? &references.events[reference.event] : nullptr;
  }
  std::string levelText() const { return num(references.level); }
};

// Sorting pairs of id and index puts events of one id side by side, earliest first. Each event
// after the first of its id gets one warning, which names that first one.
void checkEventIds(const LevelWarnings& out) {
  const std::vector<EventNote>& events = out.references.events;
  std::vector<std::pair<uint32_t, size_t>> byId;
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i].hasId) byId.emplace_back(events[i].id, i);
  }
  std::sort(byId.begin(), byId.end());
  std::vector<size_t> later;  // each event whose id an event before it has, with that first one
  std::vector<size_t> first;
  for (size_t k = 1; k < byId.size(); ++k) {
    if (byId[k].first != byId[k - 1].first) continue;
    // Walks back to the start of the run of equal ids. Ids 7, 9, 7, 7 give the pairs (7,0), (7,2),
    // (7,3), (9,1); at k = 2 start goes from 1 to 0, so event 3 is told with event 0, not event 2.
    size_t start = k - 1;
    while (start > 0 && byId[start - 1].first == byId[k].first) --start;
    later.push_back(byId[k].second);
    first.push_back(byId[start].second);
  }
  // In the order of the events.
  std::vector<size_t> order(later.size());
  // later and first run in parallel, so positions are sorted instead of either list. Ids 5, 5, 3,
  // 3 give later {3, 1} and first {2, 0}; order becomes {1, 0}, which takes event 1 before event
  // 3.
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return later[a] < later[b]; });
  for (size_t i : order) {
    const EventNote& event = events[later[i]];
    const EventNote& earlier = events[first[i]];
    out.warn(
        warnings::kTwoEvents, &event, event.line,
        cat("Two events of level ", out.levelText(), " have the id ", unsignedNum(event.id), " (lines ",
            num(earlier.line), " and ", num(event.line), ")"),
        "The engine knows an event by its id: give one of them an id that no other event of the level has.",
        unsignedNum(event.id));
  }
}

// An id of 0 gets no exemption in either loop, so a cell or step event that names no event must
// stay out of the notes; writeStepEvent sees to that for step events.
void checkCells(const LevelWarnings& out, const EventIds& ids) {
  for (const CellReference& cell : out.references.cells) {
    if (ids.has(cell.event)) continue;
    out.warn(warnings::kCell, nullptr, cell.line,
             cat("Map cell (", num(cell.x), ", ", num(cell.y), ") names event ", unsignedNum(cell.event),
                 ", which level ", out.levelText(), " does not have"),
             "Give the cell's \"event_id\" the id of an event of the level, or 0 for none.",
             unsignedNum(cell.event));
  }
  for (const StepReference& step : out.references.steps) {
    if (ids.has(step.event)) continue;
    out.warn(warnings::kStep, nullptr, step.line,
             cat("Step event ", quoted(step.id), " names event ", unsignedNum(step.event), ", which level ",
                 out.levelText(), " does not have"),
             "Give the step event's \"event_id\" the id of an event of the level.", unsignedNum(step.event));
  }
}

void checkChains(const LevelWarnings& out, const EventIds& ids) {
  for (const ChainReference& chain : out.references.chains) {
    if (ids.has(chain.target)) continue;
    out.warn(warnings::kChain, out.eventOf(chain), chain.line,
             cat(quoted(chain.member), " chains to event ", unsignedNum(chain.target), ", which level ",
                 out.levelText(), " does not have"),
             "Chain to the id of an event of the same level, or give 0 for no chain.",
             unsignedNum(chain.target));
  }
}

// An event with a place that no cell names and nothing of the level leads to is never met.
void checkUnreached(const LevelWarnings& out) {
  // Collects the ids that rest events, chains and step events lead to; an event on a cell is known
  // by its placed flag. Chains are not followed back to a start: two unplaced events that chain to
  // each other both count as reached.
  const LevelReferences& references = out.references;
  std::vector<uint32_t> reached = references.restEvents;
  for (const ChainReference& chain : references.chains) reached.push_back(chain.target);
  for (const StepReference& step : references.steps) reached.push_back(step.event);
  std::sort(reached.begin(), reached.end());
  for (const EventNote& event : references.events) {
    if (!event.hasPlace || event.placed || std::binary_search(reached.begin(), reached.end(), event.id))
      continue;
    out.warn(warnings::kUnreached, &event, event.line,
             cat("Event ", unsignedNum(event.id), " is on no map cell, and nothing of level ",
                 out.levelText(), " leads to it"),
             "The engine puts it at [-1,-1], where the party never comes: put its id on a map cell "
             "(\"event_id\"), chain to it from another event, or remove it.",
             unsignedNum(event.id));
  }
}

// "none" and the empty text are the design tool's empty item slots.
bool isNoItem(std::string_view name) {
  return name.empty() || name == "none";
}

// The databases differ in what counts as a match: a monster's name is put in capitals for the
// lookup, while item and spell names are looked up as written. The message keeps the design's own
// spelling in each case.
void checkNames(const LevelWarnings& out, const RunInputs& inputs) {
  const ItemNames& itemNames = awaitItemNames(inputs.items);
  for (const NameReference& item : out.references.items) {
    if (isNoItem(item.name) || itemNames.has(item.name)) continue;
    out.warn(warnings::kItem, out.eventOf(item), item.line,
             cat("Item ", quoted(item.name), " of ", quoted(item.member), " is not in items.txt"),
             "items.txt names each item by its \"identified_name\" (with \"|\" and its \"id\" where items "
             "share a name): name one of them, or add the item to \"items\".",
             item.name);
  }
  for (const NameReference& monster : out.references.monsters) {
    if (hasName(inputs.names.monsters, upperCase(monster.name))) continue;
    out.warn(warnings::kMonster, out.eventOf(monster), monster.line,
             cat("Monster ", quoted(monster.name), " of ", quoted(monster.member), " is not in monsters.txt"),
             "Name a monster of \"monsters\" by its \"name\" (capitals or not), or add the monster.",
             monster.name);
  }
  for (const NameReference& spell : out.references.spells) {
    if (hasName(inputs.names.spells, spell.name)) continue;
    out.warn(warnings::kSpell, out.eventOf(spell), spell.line,
             cat("Spell ", quoted(spell.name), " of ", quoted(spell.member), " is not in spells.txt"),
             "Name a spell of \"spells\" by its \"name\", exactly, or add the spell.", spell.name);
  }
}

}  // namespace

std::string levelFileOf(int32_t level) {
  // The 3 is only a least width: level 7 gives Level007.txt, level 1000 gives Level1000.txt.
  return sprintfString("Level%03d.txt", level);
}

void ReferenceChecks::outline(const LevelReferences& references, const LevelEntryPoints* points) {
  Outline& outline = outlines_.emplace_back();
  outline.level = references.level;
  outline.line = references.line;
  outline.width = references.width;
  outline.height = references.height;
  // Without points the list stays empty, and design then finds no entry point in this level. The
  // sort is for the binary search there.
  if (points != nullptr) {
    for (const EntryPoint& point : points->points) outline.entryPoints.push_back(point.index);
    std::sort(outline.entryPoints.begin(), outline.entryPoints.end());
  }
}

void ReferenceChecks::level(Context& run, LevelReferences& references, const LevelEntryPoints& points) {
  outline(references, &points);
  const LevelWarnings out{references, levelFileOf(references.level), {}};
  const EventIds ids(references.events);
  checkEventIds(out);
  checkCells(out, ids);
  checkChains(out, ids);
  checkUnreached(out);
  checkNames(out, run.inputs);
  out.tell(run);
  // The place must be made before the destination is moved and the notes are cleared, because
  // eventOf looks into both. The destinations wait for design, since they may lead to a level that
  // is still to come.
  for (DestinationReference& destination : references.destinations) {
    Place place = placeOf(references, out.eventOf(destination));
    destinations_.push_back({std::move(destination), std::move(place)});
  }
  references.clear();
}

// The outline still counts in design: the level can be a destination, and can take or lose the
// file of its number. Its own destinations go with the notes.
void ReferenceChecks::stoppedLevel(LevelReferences& references, const LevelEntryPoints* points) {
  outline(references, points);
  references.clear();
}

void ReferenceChecks::design(Context& run) {
  // The levels by number; the file of a number holds the last level that has it.
  std::vector<size_t> byNumber(outlines_.size());
  // Positions in outlines_ are sorted, not the outlines. The stable sort keeps levels of one
  // number in the order they came, so the last of a run is the one whose file remains: numbers 3,
  // 1, 3 give {1, 0, 2}.
  for (size_t i = 0; i < byNumber.size(); ++i) byNumber[i] = i;
  std::stable_sort(byNumber.begin(), byNumber.end(),
                   [&](size_t a, size_t b) { return outlines_[a].level < outlines_[b].level; });
  std::vector<std::pair<size_t, size_t>> lost;  // a level, and the later one that took its file
  for (size_t k = 0; k + 1 < byNumber.size(); ++k) {
    // Handles a run of equal numbers in one go: each level before the last is paired with the
    // last, and k then jumps to the end of the run. Three levels numbered 4 give the pairs (0, 2)
    // and (1, 2), not (0, 1).
    size_t last = k;
    while (last + 1 < byNumber.size() && outlines_[byNumber[last + 1]].level == outlines_[byNumber[k]].level)
      ++last;
    for (size_t j = k; j < last; ++j) lost.emplace_back(byNumber[j], byNumber[last]);
    k = last;
  }
  // Goes back from number order to the order in which the levels came: numbers 5, 2, 5, 2 give the
  // pairs (1, 3), (0, 2), which become (0, 2), (1, 3).
  std::sort(lost.begin(), lost.end());
  for (const auto& [gone, kept] : lost) {
    const Outline& level = outlines_[gone];
    const std::string file = levelFileOf(level.level);
    Warning warning;
    warning.pattern = warnings::kTwoLevels;
    warning.message =
        cat("Two levels have the number ", num(level.level), ": ", file, " holds the level of line ",
            num(outlines_[kept].line), ", and the level of line ", num(level.line), " is lost");
    warning.line = level.line;
    warning.place.enterLevel(level.level, level.line);
    warning.file = file;
    warning.advice = "The engine reads one file per level number: give each level an \"id\" of its own.";
    warning.value = num(level.level);
    warn(run, std::move(warning));
  }

  for (const Destination& destination : destinations_) {
    const DestinationReference& to = destination.reference;
    // The level of that number whose file the engine reads: the last one.
    const auto after = std::upper_bound(byNumber.begin(), byNumber.end(), to.level,
                                        [&](int32_t level, size_t i) { return level < outlines_[i].level; });
    // after is the first level with a greater number, so the one before it is the last of the
    // wanted number, if there is one. With numbers 3, 1, 3, level 3 finds outline 2; level 2 finds
    // level 1 before it, which differs, so target is null. At begin there is nothing before it to
    // read.
    const Outline* target = after != byNumber.begin() && outlines_[*(after - 1)].level == to.level
                                ? &outlines_[*(after - 1)]
                                : nullptr;
    Warning warning;
    warning.line = to.line;
    warning.place = destination.place;
    warning.file = levelFileOf(destination.place.level);
    const bool tour = to.member == "start_loc_x";
    if (target == nullptr) {
      warning.pattern = warnings::kDestinationLevel;
      warning.message = cat("The destination is level ", num(to.level), ", which the design does not have");
      warning.advice =
          "Set \"dest_level\" to the \"id\" of one of the design's levels (or 0 for the level itself).";
      warning.value = num(to.level);
    } else if (to.entryPoint >= 0) {
      // An entry point of 0 or more decides alone, and x and y are not looked at; they count only
      // when it is negative.
      if (std::binary_search(target->entryPoints.begin(), target->entryPoints.end(), to.entryPoint)) continue;
      warning.pattern = warnings::kDestinationEntry;
      warning.message = cat("The destination is entry point ", num(to.entryPoint), ", which level ",
                            num(to.level), " does not have");
      warning.advice =
          "Set \"dest_entry_point\" to the \"id\" of one of that level's \"entry_points\", or leave it out "
          "to "
          "go to \"dest_x\" and \"dest_y\".";
      warning.value = num(to.entryPoint);
    } else {
      // Cells count from 0: on a map 20 wide, x = 19 is inside and x = 20 is not. A map of width
      // or height 0 has no cell to go to.
      if (to.x >= 0 && to.x < target->width && to.y >= 0 && to.y < target->height) continue;
      warning.pattern = warnings::kDestinationPlace;
      warning.message = cat("The destination (", num(to.x), ", ", num(to.y), ") lies outside the ",
                            num(target->width), " x ", num(target->height), " map of level ", num(to.level));
      warning.advice =
          tour ? "Set \"start_loc_x\" and \"start_loc_y\" to a cell of the level's map (from 0 to its "
                 "width and height less 1)."
               : "Set \"dest_x\" and \"dest_y\" to a cell of that level's map (from 0 to its width "
                 "and height less 1).";
      warning.value = cat(num(to.x), ",", num(to.y));
    }
    warn(run, std::move(warning));
  }
  outlines_.clear();
  destinations_.clear();
}

}  // namespace morv::levels
