// The summary a run ends with on standard error: what it converted and wrote, where it stopped, its
// reports and messages by message pattern, and the files of the output names that it did not write.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/journal.h"
#include "core/record.h"

namespace morv::driver {

// What stopped a run, as the run tells it after the alerts.
struct StopFacts {
  std::string alert;  // the first alert text
  std::string what;   // what went wrong: the alert, or the reader's own text for a structural stop
  int32_t line = 0;
  Place place;
  std::string file;  // the output file being written, or empty
  std::string advice;
};

// A design the reading of which ended early: where and why, and what was lost with the rest of the
// file.
struct ReadInPart {
  int32_t line = 0;
  std::string diagnostic;
  std::string advice;
  std::string lost;                   // "\"levels\" (from line 108 ...) and \"global\""
  std::vector<std::string> fromPart;  // the output files whose sections were among the lost
};

struct SummaryFacts {
  const RunInputs& inputs;
  const RunOutputs& outputs;
  const Journal& journal;
  std::string designPath;
  const StopFacts* stop = nullptr;         // null for a run that went to its end
  std::vector<std::string> planned;        // of a stopped run: every file it would have written
  std::vector<std::string> olderFiles;     // files of the output names in the folder it did not write
  std::optional<double> seconds;           // the time taken, when it is to be shown
  const ReadInPart* readInPart = nullptr;  // of a design read only in part
};

// The line on standard error that tells where a run stopped, and the sentence of what to do.
std::string stopText(const std::string& designPath, const StopFacts& stop);

std::string summaryText(const SummaryFacts& facts);

// The names as a list, "a, b, c"; more than eight level files among them as their count and the
// first and last name.
std::string nameList(const std::vector<std::string>& names);

// Whether `name` is one of the names the run writes: a text database, GlobalData.txt,
// JReaderErrors.txt or a level file as "Level%03d.txt" names it.
bool isOutputName(const std::string& name);

// The regular files in `folder` (the current folder when empty) whose names are output names and
// that this run did not create, sorted; the run's input files (`inputs`, paths) are none of them.
std::vector<std::string> olderOutputFiles(const std::string& folder, const RunOutputs& outputs,
                                          const std::vector<std::string>& inputs);

}  // namespace morv::driver
