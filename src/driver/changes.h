// What changed from one run of --watch to the next: the level files changed, added and gone, the
// files rewritten and those left as they were, and the reports, messages, warnings and stops that
// are new or fixed, counted by message pattern. Told on standard error after each run's summary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/journal.h"
#include "core/record.h"

namespace morv::driver {

// What a run leaves for the next one to be compared with.
struct RunFacts {
  struct File {
    std::string name;
    bool unchanged = false;  // it held its bytes already and was left as it was
  };
  // The files the run created (written whole or in part), each once, in the order it created them.
  std::vector<File> written;
  // The level files the run wrote or, stopped, would have written.
  std::vector<std::string> levels;
  bool check = false;  // the run wrote nothing: whether a file's bytes changed is not known
  struct Count {
    RecordKind kind = RecordKind::kReport;
    std::string pattern;
    uint64_t count = 0;
  };
  // The records by kind and message pattern: the stops, warnings, then reports and messages.
  std::vector<Count> counts;

  bool stopped() const {
    for (const Count& count : counts) {
      if (count.kind == RecordKind::kStop) return true;
    }
    return false;
  }
};

// The facts of a run from its outputs and journal; `planned`, of a stopped run, every file it
// would have written.
RunFacts factsOf(const RunOutputs& outputs, const Journal& journal, const std::vector<std::string>& planned,
                 bool check);

// The lines told after the summary of a run with `now`'s facts. Against the run before (`last`):
// the levels, the files and the stops; the reports, messages and warnings against the last run
// that did not stop (`lastComplete`, when there is one and it is not `last`, else `last`). For
// the first run (`last` null), the files it rewrote and those it left as they were (nothing for
// a check).
std::string changesText(const RunFacts* last, const RunFacts* lastComplete, const RunFacts& now);

}  // namespace morv::driver
