// Runs one text database conversion on a small design, the way the driver does, in a scratch
// design folder, and keeps what it wrote: the file, the console and the report log.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/console.h"
#include "core/context.h"
#include "core/output.h"
#include "core/task_runner.h"
#include "driver/run_state.h"
#include "json/cursor.h"
#include "json/document.h"
#include "support/reports.h"
#include "support/stage_run.h"
#include "textdb/database.h"
#include "textdb/item_catalog.h"

namespace morv::textdb::testing {

using morv::testing::crlf;
using morv::testing::missing;
using morv::testing::reported;

// One database stage on the shared fixture, with the stages' shared open flag.
class Conversion : morv::testing::StageRun {
 public:
  explicit Conversion(std::string design) : root_(load(std::move(design))) {}
  // The design read as the driver reads it, its arrays in groups of `groupElements` elements (0:
  // none), each read in a tree of its own.
  Conversion(std::string design, size_t groupElements)
      : root_(loadInGroups(std::move(design), groupElements)), inGroups_(true) {}

  // Enters the array member `arrayName` of the root and runs `convert` on it.
  template <typename Convert>
  void run(std::string_view arrayName, Convert convert) {
    json::Cursor cursor = root_.copy();
    if (inGroups_) {
      cursor.enterArrayInGroups(arrayName);
    } else {
      cursor.enterArray(arrayName);
    }
    if constexpr (std::is_invocable_v<Convert, Context&, DatabaseFiles&, json::Cursor&, DatabaseNames*>) {
      convert(context, databases_, cursor, &StageRun::run.inputs.names);  // the monsters and spells
    } else if constexpr (std::is_invocable_v<Convert, Context&, DatabaseFiles&, json::Cursor&,
                                             SharedItemCatalog&>) {
      StageRun::run.inputs.items = &items_;  // the items stage
      convert(context, databases_, cursor, items_);
    } else {
      convert(context, databases_, cursor);
    }
  }

  // The stage's work spread over `jobs` tasks, on a runner of `workers` threads (none: each task
  // runs where it is waited for).
  void useJobs(int jobs, int workers) {
    StageRun::run.inputs.jobs = jobs;
    runner_.emplace(workers);
    StageRun::run.inputs.runner = &*runner_;
  }

  RunInputs& inputs() { return StageRun::run.inputs; }
  // The names the items stage settled.
  const ItemCatalog& items() const { return items_.catalog(); }
  DatabaseFiles& databases() { return databases_; }
  std::string file(const std::string& name) const { return folder.read(name); }
  bool exists(const std::string& name) const { return folder.exists(name); }
  using StageRun::consoleText;
  using StageRun::logText;

 private:
  json::Cursor root_;
  bool inGroups_ = false;
  DatabaseFiles databases_;
  SharedItemCatalog items_;
  std::optional<TaskRunner> runner_;
};

}  // namespace morv::textdb::testing
