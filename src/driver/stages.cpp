#include "driver/stages.h"

#include <array>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>

#include "core/capture.h"
#include "design/classes.h"
#include "design/global_data.h"
#include "json/cursor.h"
#include "levels/level_file.h"
#include "levels/level_scheduler.h"
#include "textdb/items.h"
#include "textdb/monsters.h"
#include "textdb/spells.h"

namespace morv::driver {

namespace {

// "art" and "sounds" are only walked: every element must be an object.
void walkArray(json::Cursor cursor, std::string_view name) {
  cursor.walkArray(name, [](json::Cursor&) {});
}

template <typename Convert>
void convertArray(const json::Cursor& base, std::string_view name, Convert convert) {
  json::Cursor cursor = base.copy();
  cursor.enterArray(name);
  convert(cursor);
  cursor.leave();
}

// The levels and the global data, on cursors that have entered "levels" and "global"; the levels
// side by side when `sideBySide` has them.
void convertLevelsAndGlobal(Context& context, const json::Cursor& base, levels::SideBySide* sideBySide) {
  json::Cursor levels = base.copy();
  json::Cursor global = base.copy();
  levels.enterArray("levels");
  global.enterObject("global");  // looked for before the levels: its report comes first
  levels::ReferenceChecks checks;
  if (sideBySide != nullptr) {
    sideBySide->handOn(context, levels.reportLog(), &checks);
  } else {
    levels::convertLevels(context, levels, &checks);
  }
  checks.design(context);
  design::convertGlobalData(context, global);
  global.leave();
  levels.leave();
}

void generateClasses(Context& context, const json::Cursor& base) {
  json::Cursor global = base.copy();
  global.enterObject("global");
  design::generateClasses(context, global);
  global.leave();
}

// The stages one after the other on the run's context.
void runOneByOne(RunState& run, const json::Cursor& base) {
  Context& context = run.context;
  textdb::DatabaseFiles databases;
  convertArray(base, "monsters", [&](json::Cursor& monsters) {
    textdb::convertMonsters(context, databases, monsters, &run.inputs.names);
  });
  convertArray(base, "spells", [&](json::Cursor& spells) {
    textdb::convertSpells(context, databases, spells, &run.inputs.names);
  });
  {
    json::Cursor items = base.copy();
    items.enterArrayInGroups("items");
    run.inputs.items.assign(textdb::convertItems(context, databases, items));
    items.leave();
  }
  textdb::checkMonsterEquipment(context);
  convertLevelsAndGlobal(context, base, nullptr);
  generateClasses(context, base);
}

// The monsters, spells and items, each converted on a thread of its own into a capture, replayed
// in stage order before the first level is handed on.
class DatabasesAside {
 public:
  enum Stage { kMonsters, kSpells, kItems, kStages };

  DatabasesAside(RunState& run, const json::Cursor& base) : run_(run), base_(base) {
    run.inputs.items.expect();
    for (int stage = 0; stage < kStages; ++stage) {
      try {
        threads_[stage] = std::thread([this, stage] { convert(static_cast<Stage>(stage)); });
      } catch (const std::system_error&) {
        // No thread to be had: the stage is converted in its turn, on the thread that hands on.
      }
    }
  }
  ~DatabasesAside() {
    // A stage that waits for a turn that will not come stops waiting.
    for (Capture& capture : captures_) capture.cancel();
    join();
  }
  DatabasesAside(const DatabasesAside&) = delete;
  DatabasesAside& operator=(const DatabasesAside&) = delete;

  // Replays the stages in order, each once its thread is done; a stage that stopped stops the run
  // there.
  void handOn(Context& context, OutputSink* reportLog) {
    OutputSink file(OutputSink::Mode::kBinary);
    try {
      for (int stage = 0; stage < kStages; ++stage) {
        // Its turn: a stage still running goes on on the run's outputs from its next file step on.
        captures_[stage].grantTurn(context, reportLog);
        if (threads_[stage].joinable()) {
          threads_[stage].join();
        } else {
          convert(static_cast<Stage>(stage));
        }
        replay(context, reportLog, captures_[stage], file);
      }
    } catch (...) {
      // Stopped before the items had a thread to convert them: levels waiting for the catalog go on
      // (and are not kept). An items thread that runs fills the catalog itself.
      if (!threads_[kItems].joinable()) run_.inputs.items.abandon();
      throw;
    }
  }

 private:
  void join() {
    for (std::thread& thread : threads_) {
      if (thread.joinable()) thread.join();
    }
  }

  void convert(Stage stage) {
    const json::Cursor& base = base_;
    Capture& capture = captures_[stage];
    try {
      Console console(capture);
      RunOutputs outputs;
      capture.countsIn(outputs);
      convertInto(stage, base, console, outputs, capture);
      capture.ended(console.place(), outputs.counts);
    } catch (...) {
      // Memory that could not be had around the stage's own work: a stop all the same.
      capture.stopWith(std::current_exception());
    }
    if (stage == kItems) run_.inputs.items.abandon();  // when the catalog was never assigned
  }

  void convertInto(Stage stage, const json::Cursor& base, Console& console, RunOutputs& outputs,
                   Capture& capture) {
    try {
      // The text databases read no level state: the run's is handed on only to complete the context.
      Context context(console, run_.inputs, outputs, run_.level);
      context.capture = &capture;
      // Each stage has its file of its own open: the check for another one left open never fires,
      // as it never does one by one, where a stage that leaves its file open stops the run.
      textdb::DatabaseFiles databases;
      json::Cursor cursor = base.copy();
      // Its reports are kept as reports, marked as logged when the run logs them.
      cursor.redirectReports(console, base.reportLog());
      switch (stage) {
        case kMonsters:
          cursor.enterArray("monsters");
          textdb::convertMonsters(context, databases, cursor, &run_.inputs.names);
          break;
        case kSpells:
          cursor.enterArray("spells");
          textdb::convertSpells(context, databases, cursor, &run_.inputs.names);
          break;
        case kItems:
          cursor.enterArrayInGroups("items");
          textdb::convertItemsInto(context, databases, cursor, run_.inputs.items);
          break;
        case kStages:
          break;
      }
      cursor.leave();
    } catch (...) {
      capture.stopWith(std::current_exception());
    }
  }

  RunState& run_;
  const json::Cursor& base_;
  std::array<Capture, kStages> captures_;
  std::array<std::thread, kStages> threads_;
};

// The stages with the text databases and the levels converted beside one another, handed on in
// the order of the stages, so that the run is the one of the stages one by one.
void runSideBySide(RunState& run, const json::Cursor& base) {
  Context& context = run.context;
  DatabasesAside databases(run, base);
  // The levels are converted from the start on, when they are there: found quietly here, they
  // are entered again in stage order, with the reports of their absence.
  std::optional<levels::SideBySide> sideBySide;
  {
    json::Cursor probe = base.copy();
    probe.setQuiet();
    const json::NodeId member = probe.findMember("levels");
    if (member != json::kNoNode && probe.document().kind(member) == json::Kind::kArray) {
      probe.enterArray("levels");
      sideBySide.emplace(context, probe, run.inputs.jobs);
    }
  }
  databases.handOn(context, base.reportLog());
  textdb::checkMonsterEquipment(context);
  convertLevelsAndGlobal(context, base, sideBySide ? &*sideBySide : nullptr);
  generateClasses(context, base);
}

}  // namespace

void runStages(RunState& run, const json::Document& document, OutputSink& reportLog) {
  // The texts of the tree are read from the file while the stages run: a file that another program
  // changes meanwhile gives other bytes (zeros, once cut short), so no file is complete that is
  // closed after that, and a stop after it is the change, whatever the other bytes made of the run.
  run.inputs.design = &document.input();
  try {
    json::Cursor base(document, &reportLog);
    base.rewind();

    walkArray(base.copy(), "art");
    walkArray(base.copy(), "sounds");
    if (run.inputs.jobs <= 1) {
      runOneByOne(run, base);
    } else {
      runSideBySide(run, base);
    }
  } catch (...) {
    document.stopIfCutShort();
    throw;
  }
}

}  // namespace morv::driver
