#include "driver/watch.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "core/text.h"
#include "driver/changes.h"
#include "driver/exit_codes.h"
#include "driver/folder_watch.h"

namespace morv::driver {

namespace {

using platform::FolderWatch;

// How often the files are looked at between the folder's news: where the platform has no news of
// the folder, this is how soon a change is seen.
constexpr int kLookEveryMs = 500;
// A file counts as written once it has not changed for this long (a design tool that writes a large
// file in pieces, or replaces it by a rename, is done with it by then).
constexpr int kSettledAfterMs = 200;

constexpr std::string_view kArtMap = "MORVArtMap.txt";

// What the watch sees of a file: whether it is there, its size and its time of last writing.
struct FileSeen {
  bool there = false;
  uintmax_t size = 0;
  std::filesystem::file_time_type written{};
  bool operator==(const FileSeen&) const = default;
};

FileSeen look(const std::string& path) {
  std::error_code error;
  FileSeen seen;
  if (!std::filesystem::is_regular_file(path, error)) return seen;
  seen.size = std::filesystem::file_size(path, error);
  if (!error) seen.written = std::filesystem::last_write_time(path, error);
  seen.there = !error;
  return seen;
}

// The design and its art map, as the watch sees them.
struct Inputs {
  std::string design;
  std::string artMap;

  struct Seen {
    FileSeen design;
    FileSeen artMap;
    bool operator==(const Seen&) const = default;
  };
  Seen look() const { return Seen{driver::look(design), driver::look(artMap)}; }
};

// Waits for the next change of the inputs to be complete; false when the watch ends first. `before`
// is what was seen as the last run began: a change made during that run is a change.
bool waitForChange(FolderWatch& watch, Console& console, const Inputs& inputs, const Inputs::Seen& before) {
  for (;;) {
    const FolderWatch::Event event = watch.wait(kLookEveryMs);
    if (event == FolderWatch::Event::kEnd) return false;
    if (event == FolderWatch::Event::kChanged || inputs.look() != before) break;
  }
  // A file still being written (or replaced) is not read until it has stopped changing; a design
  // file that is gone is waited for.
  bool toldGone = false;
  for (;;) {
    const Inputs::Seen seen = inputs.look();
    const FolderWatch::Event event = watch.wait(kSettledAfterMs);
    if (event == FolderWatch::Event::kEnd) return false;
    if (event == FolderWatch::Event::kChanged || inputs.look() != seen) continue;
    if (seen.design.there) break;
    if (!toldGone) {
      console.err(cat(oneLine(inputs.design), " is not there; waiting for it to be there again.\n"));
      toldGone = true;
    }
  }
  const Inputs::Seen now = inputs.look();
  std::string which;
  if (now.design != before.design) which = oneLine(inputs.design);
  if (now.artMap != before.artMap) which += cat(which.empty() ? "" : " and ", oneLine(inputs.artMap));
  console.err(which.empty() ? std::string("Converting again: the design or its art map was saved again.\n")
                            : cat("Converting again: ", which, " changed.\n"));
  return true;
}

}  // namespace

int watchDesign(const Options& options, Console& console) {
  const std::string& design = options.arguments.at(0);
  const size_t separator = design.find_last_of("\\/");
  const std::string folder = separator == std::string::npos ? std::string() : design.substr(0, separator + 1);
  const Inputs inputs{design, cat(folder, kArtMap)};
  // The folder is watched from before the first run on, so that a change during it is seen.
  const std::unique_ptr<FolderWatch> watch = platform::watchFolder(
      folder, {design.substr(separator == std::string::npos ? 0 : separator + 1), std::string(kArtMap)});
  if (watch == nullptr) {
    console.err(
        "convertmorv: --watch is not available in this build: run the conversion again when the design "
        "changes\n");
    return kExitUsage;
  }
  std::optional<RunFacts> last;
  std::optional<RunFacts> lastComplete;  // the last run that did not stop, when that was not the last
  int code = kExitComplete;
  for (;;) {
    const Inputs::Seen before = inputs.look();
    RunFacts facts;
    code = convertOnce(options, console, std::chrono::steady_clock::now(), &facts);
    watch->hold();
    console.flush();
    if (!options.quiet)
      console.err(changesText(last ? &*last : nullptr, lastComplete ? &*lastComplete : nullptr, facts));
    if (facts.stopped() && last && !last->stopped()) lastComplete = std::move(last);
    if (!facts.stopped()) lastComplete.reset();
    last = std::move(facts);
    console.err(cat("Watching ", oneLine(inputs.design), " and ", oneLine(inputs.artMap),
                    ": a change converts again; Enter or Ctrl-C ends the watch.\n"));
    if (!waitForChange(*watch, console, inputs, before) || !watch->resume()) return code;
  }
}

}  // namespace morv::driver
