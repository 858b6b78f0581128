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

// Converts one level into memory, on a context of its own over the run's inputs (read-only by now),
// outputs of its own and the level state of the thread. `level` is a quiet cursor
// inside the level element, for this level alone.
void convertAside(const RunInputs& inputs, LevelState& state, json::Cursor& level, ConvertedLevel& result) {
  Console console("", false);
  OutputSink log(OutputSink::Mode::kBinary);
  level.redirectReports(console, level.reportLog() != nullptr ? &log : nullptr);
  RunOutputs outputs;
  Context context(console, inputs, outputs, state);
  OutputSink file(OutputSink::Mode::kBinary);
  try {
    result.fileName = levelFileName(level);
    writeLevel(context, level, file);
  } catch (...) {
    result.stop = std::current_exception();
  }
  result.file = file.take();
  result.consoleOut = console.capturedOut();
  result.consoleErr = console.capturedErr();
  result.log = log.contents();
  result.entryPoints = std::move(outputs.levelEntryPoints);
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
  for (LevelEntryPoints& points : level.entryPoints)
    context.outputs.levelEntryPoints.push_back(std::move(points));
  file.writeBlock(std::move(level.file));
  if (level.stop) std::rethrow_exception(level.stop);
  file.close();
}

}  // namespace

void convertSideBySide(Context& context, std::vector<json::Cursor>& levels, int jobs) {
  std::vector<ConvertedLevel> converted(levels.size());
  OutputSink* const reportLog = levels.front().reportLog();  // before the levels' reports go aside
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
