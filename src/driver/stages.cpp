#include "driver/stages.h"

#include <array>
#include <exception>
#include <optional>

#include "core/capture.h"
#include "core/part_aside.h"
#include "design/classes.h"
#include "design/global_data.h"
#include "levels/level_file.h"
#include "levels/level_scheduler.h"
#include "textdb/item_catalog.h"
#include "textdb/items.h"
#include "textdb/monsters.h"
#include "textdb/spells.h"

namespace morv::driver {

struct StageWork {
  Context& context;  // the run's, or that of a stage converted aside
  DatabaseNames& names;
  textdb::DatabaseFiles& databases;
  textdb::SharedItemCatalog& items;
  levels::SideBySide* sideBySide;  // the levels converted side by side, when they are
};

namespace {

void walk(StageWork&, json::Cursor& array) {
  array.forEachElement([](json::Cursor&) {});
}

void monsters(StageWork& work, json::Cursor& monsters) {
  textdb::convertMonsters(work.context, work.databases, monsters, &work.names);
}

void spells(StageWork& work, json::Cursor& spells) {
  textdb::convertSpells(work.context, work.databases, spells, &work.names);
}

void items(StageWork& work, json::Cursor& items) {
  textdb::convertItems(work.context, work.databases, items, work.items);
}

void equipment(StageWork& work, json::Cursor&) {
  textdb::checkMonsterEquipment(work.context);
}

void levelFiles(StageWork& work, json::Cursor& levels) {
  levels::ReferenceChecks checks;
  if (work.sideBySide != nullptr) {
    work.sideBySide->handOn(work.context, levels.reportLog(), &checks);
  } else {
    levels::convertLevels(work.context, levels, &checks);
  }
  checks.design(work.context);
}

void globalData(StageWork& work, json::Cursor& global) {
  design::convertGlobalData(work.context, global);
}

void classes(StageWork& work, json::Cursor& global) {
  design::generateClasses(work.context, global);
}

constexpr std::array<Stage, 9> kStages = {{
    {"art", Entry::kWalked, "", walk, false},
    {"sounds", Entry::kWalked, "", walk, false},
    {"monsters", Entry::kArrayInGroups, textdb::kMonstersFileName, monsters, true},
    {"spells", Entry::kArrayInGroups, textdb::kSpellsFileName, spells, true},
    {"items", Entry::kArrayInGroups, textdb::kItemsFileName, items, true},
    {"", Entry::kNone, "", equipment, false},
    // "global" is looked for before the levels are converted: its report comes first.
    {"levels", Entry::kArrayAroundNext, kLevelFiles, levelFiles, false},
    {"global", Entry::kObject, design::kGlobalDataFileName, globalData, false},
    {"global", Entry::kObject, design::kClassesFileName, classes, false},
}};

// The stages converted beside the levels come before any other that writes a file, as their files
// come first; a stage around the next one is followed by one converted in order.
static_assert([] {
  bool fileBefore = false;
  for (size_t i = 0; i < kStages.size(); ++i) {
    if (kStages[i].besideLevels && fileBefore) return false;
    if (!kStages[i].besideLevels && !kStages[i].file.empty()) fileBefore = true;
    if (kStages[i].entry == Entry::kArrayAroundNext &&
        (i + 1 == kStages.size() || kStages[i + 1].besideLevels || kStages[i + 1].entry == Entry::kNone))
      return false;
  }
  return true;
}());

// The stage that writes `file`.
constexpr size_t stageWriting(std::string_view file) {
  for (size_t i = 0; i < kStages.size(); ++i) {
    if (kStages[i].file == file) return i;
  }
  return kStages.size();
}
constexpr size_t kItemsStage = stageWriting(textdb::kItemsFileName);
constexpr size_t kLevelsStage = stageWriting(kLevelFiles);
static_assert(kItemsStage < kStages.size() && kLevelsStage < kStages.size());

// Enters the stage's section on `cursor`; false for a walked array that is absent, which is only
// reported.
bool enter(json::Cursor& cursor, const Stage& stage) {
  switch (stage.entry) {
    case Entry::kNone:
      return true;
    case Entry::kWalked:
      return cursor.enterArray(stage.section);
    case Entry::kArray:
    case Entry::kArrayAroundNext:
      cursor.enterArray(stage.section);
      return true;
    case Entry::kArrayInGroups:
      cursor.enterArrayInGroups(stage.section);
      return true;
    case Entry::kObject:
      cursor.enterObject(stage.section);
      return true;
  }
  return true;
}

// Leaves the section entered: a section that was absent stops the run here.
void leave(json::Cursor& cursor, const Stage& stage) {
  if (stage.entry != Entry::kNone) cursor.leave();
}

void convert(StageWork& work, json::Cursor& cursor, const Stage& stage) {
  if (!enter(cursor, stage)) return;
  stage.convert(work, cursor);
  leave(cursor, stage);
}

// The stages converted beside the levels, each a part done aside on the run's runner, handed on in
// its place among the stages. Each is handed to the runner once its section can be entered: while
// the parse goes on, from a tree of the root as far as the section (post()); after it, from the
// whole tree (postRest()).
class DatabasesAside {
 public:
  explicit DatabasesAside(RunState& run, textdb::SharedItemCatalog& items) : run_(run), items_(items) {
    items.expect();
  }
  ~DatabasesAside() { giveUp(); }
  DatabasesAside(const DatabasesAside&) = delete;
  DatabasesAside& operator=(const DatabasesAside&) = delete;

  bool posted(size_t stage) const { return bases_[stage].has_value(); }
  // Hands the stage to the runner, entering its section from `base`, a cursor on `root` (the tree
  // of the root so far, kept while the stage runs) or on the whole tree (for a null `root`).
  void post(size_t stage, json::Cursor base, std::unique_ptr<json::Tree> root) {
    roots_[stage] = std::move(root);
    bases_[stage].emplace(std::move(base));
    parts_[stage].post(*run_.inputs.runner, [this, stage] { convert(stage); });
  }
  // The stages beside the levels not handed to the runner yet, in stage order, from the whole tree.
  void postRest(const json::Cursor& whole) {
    for (size_t stage = 0; stage < kStages.size(); ++stage) {
      if (kStages[stage].besideLevels && !posted(stage)) post(stage, whole.copy(), nullptr);
    }
  }

  // The stage's turn: replayed once it is done; one that stopped stops the run there. Before it
  // waits for the items stage, the run's thread reads the slices of items that no worker has
  // started, as a level waiting for the names does.
  void handOn(size_t stage, Context& context, OutputSink* reportLog) {
    PartAside& part = parts_[stage];
    part.grantTurn(context, reportLog);
    if (stage == kItemsStage) items_.help();
    part.handOn(context, reportLog, file_);
  }

  // The stages not handed on will not be (the run stops): none runs on, and no part waits for item
  // names that no items stage will settle.
  void giveUp() {
    for (PartAside& part : parts_) part.giveUp();
    items_.abandon();
  }

 private:
  void convert(size_t stage) {
    Capture& capture = parts_[stage].capture();
    try {
      Console console(capture);
      RunOutputs outputs;
      capture.countsIn(outputs);
      try {
        // The text databases read no level state: the run's is handed on only to complete the context.
        Context context(console, run_.inputs, outputs, run_.level);
        context.capture = &capture;
        // Each stage has its file of its own open: the check for another one left open never fires,
        // as it never does one by one, where a stage that leaves its file open stops the run.
        textdb::DatabaseFiles databases;
        json::Cursor cursor = bases_[stage]->copy();
        // Its reports are kept as reports, marked as logged when the run logs them.
        cursor.redirectReports(console, bases_[stage]->reportLog());
        StageWork work{context, run_.inputs.names, databases, items_, nullptr};
        driver::convert(work, cursor, kStages[stage]);
      } catch (...) {
        capture.stopWith(std::current_exception());
      }
      capture.ended(console.place(), outputs.counts);
    } catch (...) {
      // Memory that could not be had around the stage's own work: a stop all the same.
      capture.stopWith(std::current_exception());
    }
  }

  RunState& run_;
  textdb::SharedItemCatalog& items_;
  OutputSink file_{OutputSink::Mode::kBinary};  // every stage's file is replayed through it
  std::array<std::unique_ptr<json::Tree>, kStages.size()> roots_;
  std::array<std::optional<json::Cursor>, kStages.size()> bases_;
  std::array<PartAside, kStages.size()> parts_;  // last: gone first, each task waited for
};

// The stages in order on the run's context, those converted beside the levels (by `aside`, when
// given) handed on in their place.
void runInOrder(StageWork& work, const json::Cursor& base, DatabasesAside* aside) {
  for (size_t i = 0; i < kStages.size(); ++i) {
    const Stage& stage = kStages[i];
    if (aside != nullptr && stage.besideLevels) {
      aside->handOn(i, work.context, base.reportLog());
      continue;
    }
    json::Cursor cursor = base.copy();
    if (stage.entry != Entry::kArrayAroundNext) {
      convert(work, cursor, stage);
      continue;
    }
    const Stage& next = kStages[++i];
    json::Cursor inner = base.copy();
    enter(cursor, stage);
    const bool innerEntered = enter(inner, next);
    stage.convert(work, cursor);
    if (innerEntered) {
      next.convert(work, inner);
      leave(inner, next);
    }
    leave(cursor, stage);
  }
}

}  // namespace

// The stages with the text databases and the levels converted beside one another, begun as the
// parse reads their parts and handed on in the order of the stages once it has ended, so that the
// run is the one of the stages one by one. A text database is begun once the parse has read its
// section; the levels, each as the parse reads it, once the items stage has begun (a level may
// wait for the item names). What the parse has not read by its end begins after it, from the
// whole tree; levels the parse lost, or that the whole tree does not have as the levels stage's
// array, are dropped unseen, and the levels begin again after the parse as they would without this.
class Stages::Ahead final : public json::PartsFound {
 public:
  Ahead(RunState& run, const json::Document& document, OutputSink& reportLog,
        textdb::SharedItemCatalog& items)
      : run_(run), document_(document), reportLog_(reportLog), databases_(run, items) {}

  void section(json::NodeId node) override {
    const std::string_view name = document_.name(node);
    for (size_t stage = 0; stage < kStages.size(); ++stage) {
      if (!kStages[stage].besideLevels || kStages[stage].section != name || databases_.posted(stage))
        continue;
      // Entered from the root as read so far, where its section is the first of its name it would be
      // in the whole tree too.
      std::unique_ptr<json::Tree> root = document_.rootSoFar(node);
      json::Cursor base(*root, &reportLog_);
      databases_.post(stage, std::move(base), std::move(root));
    }
  }
  void levelsOpened(json::NodeId array) override {
    if (!databases_.posted(kItemsStage)) return;
    levelsArray_ = array;
    early_.emplace(run_.context, document_, array, &reportLog_, run_.inputs.jobs);
  }
  void level(json::NodeId node) override {
    if (early_ && !dropped_) early_->fed(node);
  }
  void levelsClosed() override {
    if (early_ && !dropped_) {
      early_->fedAll();
      complete_ = true;
    }
  }
  void levelsBroken() override { drop(); }

  // After the parse: the stages in order, the parts not begun yet begun now.
  void run(const json::Cursor& base, textdb::SharedItemCatalog& items) {
    Context& context = run_.context;
    levels::SideBySide* sideBySide = nullptr;
    {
      // Found quietly here, the levels are entered again in stage order, with the reports of their
      // absence.
      const std::string_view section = kStages[kLevelsStage].section;
      json::Cursor probe = base.copy();
      probe.setQuiet();
      const json::NodeId member = probe.findMember(section);
      const bool array = member != json::kNoNode && probe.document().kind(member) == json::Kind::kArray;
      if (early_ && !(complete_ && !dropped_ && member == levelsArray_)) drop();
      databases_.postRest(base);
      if (early_ && !dropped_) {
        sideBySide = &*early_;
      } else if (array) {
        probe.enterArray(section);
        late_.emplace(context, probe, run_.inputs.jobs);
        sideBySide = &*late_;
      }
    }
    textdb::DatabaseFiles files;
    StageWork work{context, run_.inputs.names, files, items, sideBySide};
    runInOrder(work, base, &databases_);
  }

 private:
  void drop() {
    if (early_ && !dropped_) early_->drop();
    dropped_ = true;
  }

  RunState& run_;
  const json::Document& document_;
  OutputSink& reportLog_;
  json::NodeId levelsArray_ = json::kNoNode;
  bool complete_ = false;  // the parse read the levels fed to their end
  bool dropped_ = false;
  // Gone after the databases, which give up the item names that levels may wait for.
  std::optional<levels::SideBySide> early_;  // the levels begun as the parse read them
  std::optional<levels::SideBySide> late_;   // the levels begun after the parse
  DatabasesAside databases_;
};

std::span<const Stage> stages() {
  return kStages;
}

std::vector<std::string_view> fixedOutputFiles() {
  std::vector<std::string_view> files = {kReportLogFile};
  for (const Stage& stage : kStages) {
    if (!stage.file.empty() && stage.file != kLevelFiles) files.push_back(stage.file);
  }
  return files;
}

Stages::Stages(RunState& run, json::Document& document, OutputSink& reportLog)
    : run_(run), document_(document), reportLog_(reportLog) {
  // The texts of the tree are read from the file while the stages run: a file that another program
  // changes meanwhile gives other bytes (zeros, once cut short), so no file is complete that is
  // closed after that, and a stop after it is the change, whatever the other bytes made of the run.
  run.inputs.design = &document.input();
  run.inputs.items = &items_;
  if (run.inputs.jobs > 1 && run.inputs.runner != nullptr && run.inputs.runner->threads() > 0) {
    ahead_ = std::make_unique<Ahead>(run, document, reportLog, items_);
    document.watchParts(ahead_.get());
  }
}

Stages::~Stages() {
  document_.watchParts(nullptr);
  ahead_.reset();
  run_.inputs.items = nullptr;
}

void Stages::run() {
  document_.watchParts(nullptr);
  try {
    json::Cursor base(document_, &reportLog_);
    base.rewind();
    if (run_.inputs.jobs <= 1 || run_.inputs.runner == nullptr) {
      textdb::DatabaseFiles databases;
      StageWork work{run_.context, run_.inputs.names, databases, items_, nullptr};
      runInOrder(work, base, nullptr);
    } else {
      if (ahead_ == nullptr) ahead_ = std::make_unique<Ahead>(run_, document_, reportLog_, items_);
      ahead_->run(base, items_);
      // Every task of the stages is done before the design's bytes may go.
      ahead_.reset();
    }
  } catch (...) {
    ahead_.reset();
    document_.stopIfCutShort();
    throw;
  }
}

}  // namespace morv::driver
