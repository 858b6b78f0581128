// A part of the run done aside and replayed, or taking its turn over half-way, leaves what the part
// done in place leaves: the same console text, reports and file, and with a file that does not take
// its bytes, the same stop after the same console text.
#include "core/capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "core/abort.h"
#include "core/console.h"
#include "core/context.h"
#include "core/output.h"
#include "driver/run_state.h"
#include "support/test_files.h"

namespace morv {
namespace {

using morv::testing::ScratchDir;

constexpr size_t kBlock = OutputSink::kFlushAt;

// A part that prints, reports and writes a file of 2.5 `unit`s and two bytes (several blocks when the
// unit is a block); `step(n)` is called between its steps.
void part(Context& context, OutputSink* log, size_t unit, const std::function<void(int)>& step) {
  context.console.out("before\n");
  step(0);
  OutputSink file(OutputSink::Mode::kText);
  context.createFile(file, "out.txt");
  step(1);
  file.write(std::string(unit + unit / 2, 'a'));
  step(2);
  context.console.out("middle\n");
  context.console.report("a report", 7, log);
  step(3);
  file.write(std::string(unit, 'b') + "\n");
  step(4);
  file.close();
  step(5);
  context.console.out("after\n");
}

struct Outcome {
  std::string out;
  std::string log;
  std::string file;
  std::string stop;  // the message of the stop, if any
};

// A run in a scratch folder whose "out.txt" is a link to /dev/full when `full`, with its report log.
struct ScratchRun {
  explicit ScratchRun(bool full) : full(full) {
    if (full) std::filesystem::create_symlink("/dev/full", dir.file("out.txt"));
    run.inputs.outputFolder = dir.path() + "/";
  }
  // What the run left, stopped by `stop` (empty for none).
  Outcome outcome(std::string stop) const {
    return {console.capturedOut(), log.contents(), full ? std::string() : dir.read("out.txt"),
            std::move(stop)};
  }

  bool full;
  ScratchDir dir;
  Console console{"", false};
  RunState run{console};
  OutputSink log{OutputSink::Mode::kText};
};

Outcome inPlace(bool full, size_t unit) {
  ScratchRun scratch(full);
  std::string stopped;
  try {
    part(scratch.run.context, &scratch.log, unit, [](int) {});
  } catch (const ConversionAbort& stop) {
    stopped = stop.message;
  }
  return scratch.outcome(stopped);
}

// Where the part lays its file out: in the capture's buffer, or in a buffer of its thread, which is
// copied into the capture's when that has room for it (else they change places).
enum class Layout { kCapture, kThread, kThreadWithRoom };

// The part converted into a capture, its turn granted after its step `turn` (never when that is
// past the last one), then handed on.
Outcome aside(bool full, size_t unit, int turn, Layout layout) {
  ScratchRun scratch(full);
  RunState& run = scratch.run;
  OutputSink& runLog = scratch.log;
  Capture capture;
  Console partConsole(capture);
  RunOutputs outputs;
  LevelState state;
  Context context(partConsole, run.inputs, outputs, state);
  context.capture = &capture;
  std::string threadBuffer;
  if (layout != Layout::kCapture) capture.layOutIn(&threadBuffer);
  if (layout == Layout::kThreadWithRoom) capture.fileBytes().reserve(3 * unit);
  try {
    part(context, &runLog, unit, [&](int step) {
      if (step == turn) capture.grantTurn(run.context, &runLog);
    });
  } catch (...) {
    capture.stopWith(std::current_exception());
  }
  std::string stopped;
  OutputSink file;
  try {
    replay(run.context, &runLog, capture, file);
  } catch (const ConversionAbort& stop) {
    stopped = stop.message;
  }
  return scratch.outcome(stopped);
}

TEST(CaptureTest, ReplayedOrTakenOverAtAnyStepItLeavesWhatThePartInPlaceLeaves) {
  for (size_t unit : {kBlock, size_t{1000}})
    for (bool full : {false, true}) {
      const Outcome expected = inPlace(full, unit);
      if (full) {
        EXPECT_EQ(expected.out, unit == kBlock
                                    ? "before\n"
                                    : "before\nmiddle\na report\n   Error occurred at line number 7\n\n");
        EXPECT_EQ(expected.stop, "Cannot write output file 'out.txt'");
      } else {
        EXPECT_EQ(expected.out, "before\nmiddle\na report\n   Error occurred at line number 7\n\nafter\n");
        EXPECT_EQ(expected.file.size(), 2 * unit + unit / 2 + 2);
      }
      for (Layout layout : {Layout::kCapture, Layout::kThread, Layout::kThreadWithRoom})
        for (int turn = 0; turn <= 6; ++turn) {
          SCOPED_TRACE(std::string(full ? "a full file" : "a file") + " of " + std::to_string(unit) +
                       "-byte units laid out in " +
                       (layout == Layout::kCapture  ? "the capture's buffer"
                        : layout == Layout::kThread ? "the thread's"
                                                    : "the thread's, with room in the capture's") +
                       ", the turn granted after step " + std::to_string(turn));
          const Outcome got = aside(full, unit, turn, layout);
          EXPECT_EQ(got.out, expected.out);
          EXPECT_EQ(got.log, expected.log);
          EXPECT_EQ(got.stop, expected.stop);
          EXPECT_TRUE(got.file == expected.file)
              << got.file.size() << " bytes instead of " << expected.file.size();
        }
    }
}

// Records of half a `unit` each for a file that the run writes, with a report in the second: laid
// out in place, or `aside` into a capture whose text is for that file, its turn granted after
// record `turn` (never when that is past the last one), then replayed. Either way the run's console,
// log, file, stop and count of records are the same, also when the file takes no byte.
struct TextOutcome {
  Outcome outcome;
  int64_t records = 0;
};

TextOutcome textRecords(bool full, size_t unit, bool aside, int turn) {
  ScratchRun scratch(full);
  RunState& run = scratch.run;
  OutputSink& runLog = scratch.log;
  std::string stopped;
  {
    OutputSink file(OutputSink::Mode::kText);
    Capture capture;
    Console partConsole(capture);
    RunOutputs outputs;
    capture.countsIn(outputs);
    capture.textFor(file);
    Console& reports = aside ? partConsole : scratch.console;
    ConversionCounts& counts = aside ? outputs.counts : run.outputs.counts;
    try {
      run.context.createFile(file, "out.txt");
      try {
        for (int r = 0; r < 4; ++r) {
          const std::string line = std::string(unit / 2, static_cast<char>('a' + r));
          if (aside) {
            capture.text(line + "\r\n");  // laid out with its line end as the file has it
          } else {
            file.write(line + "\n");
          }
          if (r == 1) reports.report("a report", 7, &runLog);
          ++counts.monsters;
          if (aside) capture.recordEnd();
          if (aside && r == turn) capture.grantTurn(run.context, &runLog);
        }
      } catch (...) {
        if (!aside) throw;
        capture.stopWith(std::current_exception());
      }
      if (aside) {
        capture.ended(partConsole.place(), outputs.counts);
        OutputSink noFile;
        replay(run.context, &runLog, capture, noFile);
      }
      file.close();
    } catch (const ConversionAbort& stop) {
      stopped = stop.message;
    }
  }
  return {scratch.outcome(stopped), run.outputs.counts.monsters};
}

TEST(CaptureTest, TextForAnotherPartsFileLeavesWhatTheTextInPlaceLeaves) {
  for (size_t unit : {kBlock, size_t{1000}})
    for (bool full : {false, true}) {
      const TextOutcome expected = textRecords(full, unit, false, 0);
      EXPECT_EQ(expected.records, full ? (unit == kBlock ? 1 : 4) : 4);
      for (int turn = 0; turn <= 4; ++turn) {
        SCOPED_TRACE(std::string(full ? "a full file" : "a file") + " of " + std::to_string(unit) +
                     "-byte units, the turn granted after record " + std::to_string(turn));
        const TextOutcome got = textRecords(full, unit, true, turn);
        EXPECT_EQ(got.outcome.out, expected.outcome.out);
        EXPECT_EQ(got.outcome.log, expected.outcome.log);
        EXPECT_EQ(got.outcome.stop, expected.outcome.stop);
        EXPECT_EQ(got.records, expected.records);
        EXPECT_TRUE(got.outcome.file == expected.outcome.file)
            << got.outcome.file.size() << " bytes instead of " << expected.outcome.file.size();
      }
    }
}

// A part converted on a thread of its own stops at a block once it holds kHeldAtMost bytes of its
// file, until its turn comes (then it writes the rest straight to the file) or is cancelled (then it
// stops, and nothing of it reaches the run).
TEST(CaptureTest, APartThatHoldsMuchWaitsForItsTurn) {
  for (bool granted : {true, false}) {
    SCOPED_TRACE(granted ? "the turn granted" : "the turn cancelled");
    ScratchDir dir;
    Console console("", false);
    RunState run(console);
    run.inputs.outputFolder = dir.path() + "/";
    Capture capture;
    Console partConsole(capture);
    RunOutputs outputs;
    LevelState state;
    Context context(partConsole, run.inputs, outputs, state);
    context.capture = &capture;
    const std::string bytes(3 * Capture::kHeldAtMost, 'x');
    std::atomic<bool> finished{false};
    std::thread part([&] {
      try {
        context.console.out("before\n");
        OutputSink file;
        context.createFile(file, "out.txt");
        for (size_t at = 0; at < bytes.size(); at += 4096)
          file.write(std::string_view(bytes).substr(at, 4096));
        file.close();
        context.console.out("after\n");
      } catch (...) {
        capture.stopWith(std::current_exception());
      }
      finished = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(finished);
    EXPECT_FALSE(dir.exists("out.txt"));
    OutputSink runLog;
    if (granted) {
      capture.grantTurn(run.context, &runLog);
    } else {
      capture.cancel();
    }
    part.join();
    OutputSink file;
    if (granted) {
      replay(run.context, &runLog, capture, file);
      EXPECT_EQ(console.capturedOut(), "before\nafter\n");
      EXPECT_TRUE(dir.read("out.txt") == bytes);
    } else {
      EXPECT_TRUE(capture.stopped());
      EXPECT_EQ(console.capturedOut(), "");
      EXPECT_FALSE(dir.exists("out.txt"));
    }
  }
}

}  // namespace
}  // namespace morv
