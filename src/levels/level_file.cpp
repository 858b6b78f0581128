/*
 * Turns the elements of a "levels" array into files, one by one on the calling thread or through
 * SideBySide when more than one job is allowed. Both ways meet in convertLevelIn, which creates
 * the file and has convertLevel fill it. Data passes through context.level: the map size and grid
 * are read into it first, and later sections are written from it, so the order of the calls there
 * matters. What the reference checks need is gathered in context.outputs on the way and used when
 * levelHandedOn or levelStopped closes the level.
 */
#include "levels/level_file.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/abort.h"
#include "core/output.h"
#include "core/text.h"
#include "events/dispatch.h"
#include "events/level_state.h"
#include "json/element_tree.h"
#include "levels/art_sets.h"
#include "levels/level_scheduler.h"
#include "levels/map_grid.h"
#include "levels/zones.h"

namespace morv::levels {

namespace {

// Tested in writeLevelInfo, whose message spells out 100 x 100 as text: change the two together.
constexpr int32_t kMaxMapSide = 100;

// Walks an array that must be present but whose contents are not carried into the level file.
template <typename ReadElement>
void walkUnused(json::Cursor elements, std::string_view name, ReadElement readElement) {
  // The cursor is taken by value, so entering the array leaves the caller's own cursor where it
  // was.
  elements.enterArray(name);
  elements.forEachElement(readElement);
}

// Changes only a first letter from a to z: "north" gives "North", while an empty text or one
// starting with anything else comes back as it was.
std::string capitalised(std::string_view text) {
  std::string out(text);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

void writeEntryPoint(json::Cursor& entry, json::Writer& out, LevelEntryPoints& record) {
  EntryPoint point;
  out.compactElement([&] {
    point.index = entry.integer("id");
    out.int32("index", point.index);
    point.facing = capitalised(entry.text("facing"));
    out.text("facing", point.facing);
    point.x = entry.integer("x");
    point.y = entry.integer("y");
    out.pair("xy", point.x, point.y);
  });
  // The move empties point.facing, so it has to follow the element that writes it.
  record.points.push_back(std::move(point));
}

// The cells of the level's map that name an event, for the checks of its references.
void noteCells(const LevelState& state, LevelReferences& references) {
  // The size is as the design gives it. One above 100 has already stopped the level, but a
  // negative one has not: -5 becomes 0 here and the loops do nothing.
  const int32_t width = std::clamp(state.width, 0, kMapSide);
  const int32_t height = std::clamp(state.height, 0, kMapSide);
  for (int32_t x = 0; x < width; ++x) {
    for (int32_t y = 0; y < height; ++y) {
      const MapCell& cell = state.cell(x, y);
      // An event id of 0 stands for a cell without an event.
      if (cell.eventId != 0)
        references.cells.push_back({x, y, cell.line, static_cast<uint32_t>(cell.eventId)});
    }
  }
}

// The members of a level's top-level object, on the level state reset for it.
void convertLevel(Context& context, json::Cursor& level, json::Writer& out) {
  context.level.reset();
  const int32_t id = level.integer("id");
  LevelReferences& references = context.outputs.references;
  references.clear();
  references.level = id;
  // A line other than 0 also tells levelHandedOn and levelStopped that the conversion got this
  // far; after a stop before this point it is still 0 and no references are checked.
  references.line = level.elementLine();
  context.console.out(cat("Converting level ", num(id), "\n"));
  out.int32("comment MORV json line number = ", level.elementLine());
  out.text("ConvertMORV version", kBanner);
  out.int32("level", id);
  // Must come before writeLevelInfo, which adds the entry points to the last record.
  context.outputs.levelEntryPoints.push_back(LevelEntryPoints{id, {}});
  // Wraps rather than overflows for the smallest level number; the destinations add the 1 back.
  context.level.currentLevelIndex = static_cast<int32_t>(static_cast<uint32_t>(id) - 1u);

  // A copy, so that `level` stays on the level element for the reads of its other members.
  json::Cursor config = level.copy();
  config.enterObject("config");
  walkUnused(level.copy(), "strings", [](json::Cursor& string) {
    string.integer("id");
    string.text("string");
  });
  walkUnused(config.copy(), "rest_events", [&](json::Cursor& rest) {
    rest.integer("encounter_percent_chance");
    // Not written, but what it names is an event the level's resting leads to.
    if (const int32_t event = rest.integer("event_id"); event != 0)
      references.restEvents.push_back(static_cast<uint32_t>(event));
    rest.integer("id");
    rest.integer("munute_interval");
    rest.integer("resting_allowed");
  });

  writeLevelInfo(context, config, out);
  // Only now does the level state hold this level's size; before writeLevelInfo it holds what
  // reset() left.
  references.width = context.level.width;
  references.height = context.level.height;

  out.openObject("levelData");
  out.int32("width", config.integer("map_width"));
  out.int32("height", config.integer("map_height"));
  out.text("version", "???");
  out.text("prevZone", "???");
  // Fills the cells that noteCells and writeMapGrid go through next, so it has to run before both.
  readMapGrid(context, level, config);
  noteCells(context.level, references);
  writeMapGrid(context.level, out);
  writeZones(context, config, out);
  events::writeEvents(context, level, out);
  out.text("avArt", "AreaViewZoneArt.png");
  out.openArray("asl");
  out.closeArray();
  writeStepEvents(config, out, &references);
  writeWallSets(context, out);
  writeBackgroundSets(context, out);
  out.closeObject();
  // Reached only when the whole level was written: a level that stops part way is not counted.
  ++context.outputs.counts.levels;
}

}  // namespace

void enterLevel(Console& console, const json::Cursor& level) {
  const json::NodeId id = level.peek("id");
  // A level without an id is noted as level 0.
  console.place().enterLevel(id == json::kNoNode ? 0 : json::Cursor::leadingInt32(level.document().value(id)),
                             level.elementLine());
}

std::string levelFileName(json::Cursor& level) {
  return levelFileOf(level.integer("id"));
}

void writeLevel(Context& context, json::Cursor& level, OutputSink& file) {
  json::Writer out(file);
  out.openObject();
  convertLevel(context, level, out);
  out.closeObject();
}

void writeLevelInfo(Context& context, json::Cursor& config, json::Writer& out) {
  out.openObject("levelInfo");
  json::Cursor entries = config.copy();
  entries.enterArray("entry_points");
  context.level.width = config.integer("map_width");
  context.level.height = config.integer("map_height");
  out.int32("width", context.level.width);
  out.int32("height", context.level.height);
  // A side of exactly 100 passes and 101 stops. When both sides are too large, as in 101 x 200,
  // the line given is that of map_width.
  if (context.level.width > kMaxMapSide || context.level.height > kMaxMapSide) {
    abortConversion("Map too large",
                    config.memberLine(context.level.width > kMaxMapSide ? "map_width" : "map_height"),
                    cat("The map is ", num(context.level.width), " x ", num(context.level.height),
                        " (map_width x map_height); the largest the engine takes is 100 x 100: make the map "
                        "smaller."));
  }
  out.int32("overland", config.integer("is_overland"));
  out.text("avStyle", "AnyView");
  out.text("name", config.text("name"));
  out.text("stepSound", "");
  out.text("bumpSound", "");
  out.openObject("backgroundSounds");
  out.closeObject();

  // back() needs a record to return. convertLevel has added one, but this function can also be
  // called without it.
  if (context.outputs.levelEntryPoints.empty()) context.outputs.levelEntryPoints.emplace_back();
  // The reference holds only while no record is added to levelEntryPoints; the loop below adds
  // points inside the record, not records.
  LevelEntryPoints& record = context.outputs.levelEntryPoints.back();
  out.openArray("entryPoints");
  entries.forEachElement([&](json::Cursor& entry) { writeEntryPoint(entry, out, record); });
  out.closeArray();
  out.closeObject();
}

namespace {

void convertLevelIn(Context& context, json::Cursor& level) {
  // Comes first so that a failure to name or create the file already has the level as its place.
  enterLevel(context.console, level);
  const std::string fileName = levelFileName(level);
  OutputSink file(OutputSink::Mode::kBinary);
  context.createFile(file, fileName);
  writeLevel(context, level, file);
  file.close();
  // Skipped when anything above throws; levelStopped then leaves the place, if the stop is taken.
  context.console.place().leave();
}

}  // namespace

void convertLevelFile(Context& context, const json::Cursor& element) {
  // The level's tree, parsed here on the thread that converts the level, lives while it is converted.
  json::ElementTree tree(element);
  convertLevelIn(context, tree.cursor());
}

// SideBySide uses this for levels fed by the parse. `reporter` has not been moved to the level
// there, so the position comes from `level` alone.
void convertLevelFile(Context& context, const json::Cursor& reporter, const json::Document& document,
                      json::NodeId level) {
  json::ElementTree tree(reporter, document, level);
  convertLevelIn(context, tree.cursor());
}

void levelHandedOn(Context& run, LevelReferences& references, ReferenceChecks* checks) {
  if (checks != nullptr && references.line != 0 && !run.outputs.levelEntryPoints.empty())
    checks->level(run, references, run.outputs.levelEntryPoints.back());
  // The same notes object serves the next level, which must not find this one's events and cells
  // in it.
  references.clear();
}

void levelStopped(Context& run, LevelReferences& references, ReferenceChecks* checks) {
  // A bare throw passes on the exception being handled; with none being handled it would end the
  // program through std::terminate.
  if (run.inputs.levelStops == nullptr) throw;
  run.inputs.levelStops->stopped(run);
  if (checks != nullptr && references.line != 0) {
    checks->stoppedLevel(
        references, run.outputs.levelEntryPoints.empty() ? nullptr : &run.outputs.levelEntryPoints.back());
  }
  references.clear();
  run.console.place().leave();
}

void convertLevels(Context& context, json::Cursor& levels, ReferenceChecks* checks) {
  if (context.inputs.jobs <= 1) {
    levels.forEachElement([&](json::Cursor& level) {
      try {
        convertLevelFile(context, level);
      } catch (...) {
        levelStopped(context, context.outputs.references, checks);
        // Leaves only the lambda, so the walk goes on with the next level and this one is not
        // handed on a second time.
        return;
      }
      // Stands outside the try block: an exception from the reference checks ends the walk and is
      // not taken for a stop of the level.
      levelHandedOn(context, context.outputs.references, checks);
    });
    return;
  }
  // Tasks may start converting right here, if the run has a runner with threads. With 4 jobs there
  // are 2 * (4 + 1) = 10 slots, so at most 10 levels are held at once. If handOn throws, the
  // destructor still waits for the tasks before `context` can go away.
  SideBySide sideBySide(context, levels, context.inputs.jobs);
  sideBySide.handOn(context, levels.reportLog(), checks);
}

}  // namespace morv::levels
