#include "levels/level_scheduler.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "core/output.h"
#include "levels/level_file.h"

namespace morv::levels {

namespace {

// One level converted beside others: what it wrote, and what it printed, logged and recorded in
// the order it did, kept until its turn.
struct ConvertedLevel {
  std::string fileName;
  std::string file;
  Capture captured;
  std::vector<LevelEntryPoints> entryPoints;
  ConversionCounts counts;
  Place place;              // the level, and the event of a stop inside one
  std::exception_ptr stop;  // what ended the level half-way, if anything
  bool done = false;
};

// Converts one level into memory, on a context of its own over the run's inputs (read-only by now),
// outputs of its own and the level state of the thread. `level` is a quiet cursor inside the level
// element, for this level alone; its reports go to the capture, marked as logged when the run logs
// them.
void convertAside(const RunInputs& inputs, LevelState& state, json::Cursor& level, ConvertedLevel& result) {
  Console console(result.captured);
  level.redirectReports(console, level.reportLog());
  RunOutputs outputs;
  Context context(console, inputs, outputs, state);
  OutputSink file(OutputSink::Mode::kBinary);
  try {
    enterLevel(console, level);
    result.fileName = levelFileName(level);
    writeLevel(context, level, file);
  } catch (...) {
    result.stop = std::current_exception();
  }
  result.file = file.take();
  result.entryPoints = std::move(outputs.levelEntryPoints);
  result.counts = outputs.counts;
  result.place = console.place();
}

// Hands a level converted aside to the run as the sequential conversion would have left it: its
// file created, its console lines, reports and records, its entry points, then its file's bytes. A
// level that stopped half-way leaves its file as far as it got and stops the run the same way, at
// the place it stopped.
void commit(Context& context, OutputSink* reportLog, ConvertedLevel& level) {
  Place& place = context.console.place();
  place.enterLevel(level.place.level, level.place.levelLine);
  OutputSink file(OutputSink::Mode::kBinary);
  context.createFile(file, level.fileName);
  Console& console = context.console;
  level.captured.replay([&](const Capture::Entry& entry, std::string_view text, const Place& at) {
    switch (entry.kind) {
      case Capture::Kind::kOut:
        console.out(text);
        break;
      case Capture::Kind::kErr:
        console.err(text);
        break;
      case Capture::Kind::kReport:
        place = at;
        console.report(text, entry.line, entry.logged ? reportLog : nullptr);
        break;
      case Capture::Kind::kMessage:
        place = at;
        console.message(text, entry.line);
        break;
      case Capture::Kind::kRecord:
        console.record(Record(entry.recordKind, std::string(text), entry.line, at));
        break;
    }
  });
  for (LevelEntryPoints& points : level.entryPoints)
    context.outputs.levelEntryPoints.push_back(std::move(points));
  context.outputs.counts += level.counts;
  file.writeBlock(std::move(level.file));
  if (level.stop) {
    place = level.place;
    std::rethrow_exception(level.stop);
  }
  file.close();
  place.leave();
}

}  // namespace

void convertSideBySide(Context& context, std::vector<json::Cursor>& levels, int jobs) {
  std::vector<ConvertedLevel> converted(levels.size());
  OutputSink* const reportLog = levels.front().reportLog();
  const size_t ahead = static_cast<size_t>(jobs);
  std::mutex mutex;
  std::condition_variable changed;
  size_t taken = 0;
  size_t handedOn = 0;
  bool stopping = false;

  // Each thread converts its levels on one level state of its own.
  auto work = [&] {
    LevelState state;
    for (;;) {
      size_t i = 0;
      {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return stopping || taken >= levels.size() || taken < handedOn + ahead; });
        if (stopping || taken >= levels.size()) return;
        i = taken++;
      }
      convertAside(context.inputs, state, levels[i], converted[i]);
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

}  // namespace morv::levels
