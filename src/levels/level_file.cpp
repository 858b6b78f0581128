#include "levels/level_file.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/abort.h"
#include "core/output.h"
#include "core/text.h"
#include "events/dispatch.h"
#include "levels/art_sets.h"
#include "levels/map_grid.h"
#include "levels/zones.h"

namespace morv::levels {

namespace {

constexpr int32_t kMaxMapSide = 100;

// Walks an array that must be present but whose contents are not carried into the level file.
template <typename ReadElement>
void walkUnused(json::Cursor elements, std::string_view name, ReadElement readElement) {
  elements.enterArray(name);
  elements.forEachElement(readElement);
}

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
  record.points.push_back(std::move(point));
}

// The members of a level's top-level object.
void convertLevel(Context& context, json::Cursor& level, json::Writer& out) {
  const int32_t id = level.integer("id");
  context.console.out(cat("Converting level ", num(id), "\n"));
  out.int32("comment MORV json line number = ", level.elementLine());
  out.text("ConvertMORV version", kBanner);
  out.int32("level", id);
  context.levelEntryPoints.push_back(LevelEntryPoints{id, {}});
  // Wraps rather than overflows for the smallest level number; the destinations add the 1 back.
  context.level.currentLevelIndex = static_cast<int32_t>(static_cast<uint32_t>(id) - 1u);

  json::Cursor config = level.copy();
  config.enterObject("config");
  walkUnused(level.copy(), "strings", [](json::Cursor& string) {
    string.integer("id");
    string.text("string");
  });
  walkUnused(config.copy(), "rest_events", [](json::Cursor& rest) {
    rest.integer("encounter_percent_chance");
    rest.integer("event_id");
    rest.integer("id");
    rest.integer("munute_interval");
    rest.integer("resting_allowed");
  });

  writeLevelInfo(context, config, out);

  out.openObject("levelData");
  out.int32("width", config.integer("map_width"));
  out.int32("height", config.integer("map_height"));
  out.text("version", "???");
  out.text("prevZone", "???");
  readMapGrid(context, level, config);
  writeMapGrid(context.level, out);
  writeZones(context, config, out);
  events::writeEvents(context, level, out);
  out.text("avArt", "AreaViewZoneArt.png");
  out.openArray("asl");
  out.closeArray();
  writeStepEvents(config, out);
  writeWallSets(context, out);
  writeBackgroundSets(context, out);
  out.closeObject();
}

}  // namespace

void writeLevelInfo(Context& context, json::Cursor& config, json::Writer& out) {
  out.openObject("levelInfo");
  json::Cursor entries = config.copy();
  entries.enterArray("entry_points");
  context.level.width = config.integer("map_width");
  context.level.height = config.integer("map_height");
  out.int32("width", context.level.width);
  out.int32("height", context.level.height);
  if (context.level.width > kMaxMapSide || context.level.height > kMaxMapSide)
    abortConversion("Map too large");
  out.int32("overland", config.integer("is_overland"));
  out.text("avStyle", "AnyView");
  out.text("name", config.text("name"));
  out.text("stepSound", "");
  out.text("bumpSound", "");
  out.openObject("backgroundSounds");
  out.closeObject();

  if (context.levelEntryPoints.empty()) context.levelEntryPoints.emplace_back();
  LevelEntryPoints& record = context.levelEntryPoints.back();
  out.openArray("entryPoints");
  entries.forEachElement([&](json::Cursor& entry) { writeEntryPoint(entry, out, record); });
  out.closeArray();
  out.closeObject();
}

namespace {

// One level converted beside others: what it wrote, printed and reported, kept until its turn.
struct ConvertedLevel {
  std::string fileName;
  std::string file;
  std::string consoleOut;
  std::string consoleErr;
  std::string log;  // the reports, with LF line ends
  std::vector<LevelEntryPoints> entryPoints;
  std::exception_ptr stop;  // what ended the level half-way, if anything
  bool done = false;
};

// Converts one level into memory, on a context of its own that shares the run's art map and item
// catalog (both read-only by now). `level` is a quiet cursor inside the level element, for this
// level alone.
void convertAside(const Context& run, json::Cursor& level, ConvertedLevel& result) {
  Console console("", false);
  OutputSink log(OutputSink::Mode::kBinary);
  level.redirectReports(console, level.reportLog() != nullptr ? &log : nullptr);
  Context context(console);
  context.designFolder = run.designFolder;
  context.sharedArtMap = &run.art();
  context.sharedItems = &run.catalog();
  OutputSink file(OutputSink::Mode::kBinary);
  try {
    result.fileName = sprintfString("Level%03d.txt", level.integer("id"));
    json::Writer out(file);
    out.openObject();
    convertLevel(context, level, out);
    out.closeObject();
  } catch (...) {
    result.stop = std::current_exception();
  }
  result.file = file.take();
  result.consoleOut = console.capturedOut();
  result.consoleErr = console.capturedErr();
  result.log = log.contents();
  result.entryPoints = std::move(context.levelEntryPoints);
}

// Hands a level converted aside to the run as the sequential conversion would have left it: its
// file created, its console lines and reports, its entry points, then its file's bytes. A level
// that stopped half-way leaves its file as far as it got and stops the run the same way.
void commit(Context& context, OutputSink* reportLog, ConvertedLevel& level) {
  OutputSink file(OutputSink::Mode::kBinary);
  context.createFile(file, level.fileName);
  context.console.out(level.consoleOut);
  if (!level.consoleErr.empty()) context.console.err(level.consoleErr);
  if (reportLog != nullptr) reportLog->write(level.log);
  for (LevelEntryPoints& points : level.entryPoints) context.levelEntryPoints.push_back(std::move(points));
  file.writeBlock(std::move(level.file));
  if (level.stop) std::rethrow_exception(level.stop);
  file.close();
}

// One level straight into its file.
void convertLevelFile(Context& context, json::Cursor& level) {
  const std::string fileName = sprintfString("Level%03d.txt", level.integer("id"));
  OutputSink file(OutputSink::Mode::kBinary);
  context.createFile(file, fileName);
  json::Writer out(file);
  out.openObject();
  convertLevel(context, level, out);
  out.closeObject();
  file.close();
}

// Levels converted by `jobs` threads, each into memory, and handed to the run strictly in level
// order by this thread, so that files, console lines, reports and entry points, and a stop in the
// middle of a level, are those of the conversion one by one. At most as many levels as threads are
// converted ahead of the one handed on, which bounds the memory they hold.
void convertSideBySide(Context& context, std::vector<json::Cursor>& levels, int jobs) {
  std::vector<ConvertedLevel> converted(levels.size());
  OutputSink* const reportLog = levels.front().reportLog();  // before the levels' reports go aside
  const size_t ahead = static_cast<size_t>(jobs);
  std::mutex mutex;
  std::condition_variable changed;
  size_t taken = 0;
  size_t handedOn = 0;
  bool stopping = false;

  auto work = [&] {
    for (;;) {
      size_t i = 0;
      {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return stopping || taken >= levels.size() || taken < handedOn + ahead; });
        if (stopping || taken >= levels.size()) return;
        i = taken++;
      }
      convertAside(context, levels[i], converted[i]);
      {
        std::lock_guard<std::mutex> lock(mutex);
        converted[i].done = true;
      }
      changed.notify_all();
    }
  };

  std::vector<std::thread> threads;
  // Whatever ends the handing on, every thread is stopped and joined first.
  struct Joiner {
    std::vector<std::thread>& threads;
    std::mutex& mutex;
    std::condition_variable& changed;
    bool& stopping;
    ~Joiner() {
      {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
      }
      changed.notify_all();
      for (std::thread& thread : threads) thread.join();
    }
  } joiner{threads, mutex, changed, stopping};
  try {
    for (int i = 0; i < jobs; ++i) threads.emplace_back(work);
  } catch (const std::system_error&) {
    // No more threads to be had: those started do the work.
  }
  if (threads.empty()) work();

  for (size_t i = 0; i < levels.size(); ++i) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      changed.wait(lock, [&] { return converted[i].done; });
    }
    commit(context, reportLog, converted[i]);
    converted[i] = ConvertedLevel{};
    {
      std::lock_guard<std::mutex> lock(mutex);
      handedOn = i + 1;
    }
    changed.notify_all();
  }
}

}  // namespace

void convertLevels(Context& context, json::Cursor& levels, json::Cursor& /*global*/) {
  if (context.jobs <= 1) {
    levels.forEachElement([&](json::Cursor& level) { convertLevelFile(context, level); });
    return;
  }
  // Each level as the walk reaches it: a quiet cursor inside its element, as the walking one is. A
  // walk that stops (an element that is no object) stops the run once the levels before it are
  // converted, as it does one by one.
  std::vector<json::Cursor> each;
  std::exception_ptr walkStop;
  try {
    levels.forEachElement([&](json::Cursor& level) {
      json::Cursor copy = level.copy();
      copy.setQuiet();
      each.push_back(std::move(copy));
    });
  } catch (...) {
    walkStop = std::current_exception();
  }
  if (each.size() > 1) {
    convertSideBySide(context, each, context.jobs);
  } else {
    for (json::Cursor& level : each) convertLevelFile(context, level);
  }
  if (walkStop) std::rethrow_exception(walkStop);
}

}  // namespace morv::levels
