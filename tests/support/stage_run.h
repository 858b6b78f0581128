// What a test needs to run one stage, piece or converter as the run does: a capturing console, the
// run's inputs, outputs and level state with a scratch output folder, a small design parsed in
// memory whose reports go to the console and an in-memory report log, and a writer whose whole
// output stays in memory. The fixtures of the layers build on it; a table-driven test makes a
// fresh one for every case.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/console.h"
#include "core/context.h"
#include "core/input_bytes.h"
#include "core/output.h"
#include "driver/run_state.h"
#include "json/cursor.h"
#include "json/document.h"
#include "json/writer.h"
#include "support/item_names.h"
#include "support/test_files.h"

namespace morv::testing {

class StageRun {
 public:
  StageRun() { run.inputs.outputFolder = folder.path() + "/"; }
  StageRun(const StageRun&) = delete;
  StageRun& operator=(const StageRun&) = delete;

  // Parses `text` (replacing the design loaded before) and gives a cursor on its root object.
  json::Cursor load(std::string text) {
    document = std::make_unique<json::Document>(std::move(text), console);
    document->parse();
    json::Cursor cursor(*document, &reportLog);
    cursor.rewind();
    return cursor;
  }

  // The same with the design read for conversion: its sections kept apart, and its array sections in
  // groups of `groupElements` elements (none for 0).
  json::Cursor loadInGroups(std::string text, size_t groupElements) {
    document = std::make_unique<json::Document>(InputBytes(std::move(text)), console, json::Limits{},
                                                json::Document::Parts::kApart);
    document->groupElements(groupElements);
    document->parse();
    json::Cursor cursor(*document, &reportLog);
    cursor.rewind();
    return cursor;
  }

  // The names the items stage would have settled, for the parts that look items up.
  void giveItemNames(const std::vector<std::string>& names) {
    itemNames = std::make_unique<GivenItemNames>(names);
    run.inputs.items = itemNames.get();
  }

  const std::string& consoleText() const { return console.capturedOut(); }
  const std::string& logText() const { return reportLog.contents(); }
  const std::string& written() const { return sink.contents(); }

  Console console;
  ScratchDir folder;
  RunState run{console};
  Context& context = run.context;
  OutputSink reportLog{OutputSink::Mode::kText};
  OutputSink sink;
  json::Writer out{sink};
  std::unique_ptr<json::Document> document;
  std::unique_ptr<GivenItemNames> itemNames;
};

}  // namespace morv::testing
