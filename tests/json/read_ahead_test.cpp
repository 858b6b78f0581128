// The read-ahead against the reading on one thread: the rule that makes them agree (a reading is a
// function of the bytes from its opening bracket on alone, and the parse takes it at that bracket
// only, with its own line added and only as deep as its own nesting allows), each part of it with a
// design built to break it, read ahead by one worker and by three in stretches small enough that the
// container lies in a later one than the parse begins in; and a parse whose stretches no worker
// takes.
#include "json/read_ahead.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>

#include "core/task_runner.h"
#include "support/reader_comparison.h"

namespace morv::testing {
namespace {

// `filler` lines of a section before the member `x`, whose value is `value`, beginning a line of
// its own; then `after`.
std::string design(int filler, const std::string& value, const std::string& after) {
  std::string bytes = "{\"art\": [\n";
  for (int i = 0; i < filler; ++i) bytes += "{\"name\": \"picture " + std::to_string(i) + "\"},\n";
  bytes += "{}],\n\"levels\": [{\"id\": 1, \"x\":\n" + value + after;
  return bytes;
}

struct Case {
  const char* name;
  std::string bytes;
  std::string end;  // how the one-thread reading ends
};

TEST(ReadAheadRule, EachReadingAgreesWithTheParseWhereverItStands) {
  // 3 containers open around "x" (the root, "levels", the level), these, the object and its 3.
  const std::string deep(994, '[');
  const std::string closed(994, ']');
  const Case cases[] = {
      // The reading counts its lines from its bracket: the lines after it, and those of its nodes,
      // are the parse's.
      {"lines after a reading", design(400, "{\"a\": [1,\n2,\n3],\n\"b\": {\n}\n}", ",\n\"y\" 2}]}"),
       "status 3 at line 410: parsing stopped: member name 'y' is not followed by a colon (found '2')"},
      // The reading counts its depth from 1: where the parse stands deeper, the two together are too
      // deep, and the parse reads the container itself, to the stop.
      {"a reading nested too deep where it stands", design(400, deep + "\n{\"b\": [[[1]]]}" + closed, "}]}"),
       "structural stop at line 405: Nesting too deep (found '[') / Objects and arrays are nested more than "
       "1000 deep here: the design file is damaged at this line. (status 2, line 405)"},
      {"a reading just deep enough where it stands",
       design(400, deep.substr(1) + "\n{\"b\": [[[1]]]}" + closed.substr(1), "}]}"), "status 0 at line 0: "},
      // A bracket that begins a line inside a quoted text is no container the parse meets: the text
      // runs into its line end, and the parse stops there.
      {"a bracket after a line end in a quoted text", design(400, "\"a\\\\\n{\"b\": 1}\"", "}]}"),
       "status 4 at line 405: parsing stopped: a line end inside a quoted text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadOutcome oneThread = readWithReader(c.bytes);
    EXPECT_EQ(oneThread.end, c.end);
    EXPECT_EQ(oneThread, readWithReference(c.bytes));
    for (ReadAhead ahead : {ReadAhead{1, 500}, ReadAhead{3, 500}, ReadAhead{3, 4096}}) {
      ASSERT_GT(c.bytes.size(), 2 * ahead.stretch);
      EXPECT_EQ(readWithReader(c.bytes, {}, json::Document::Parts::kApart, ahead), oneThread)
          << ahead.helpers << " workers, stretches of " << ahead.stretch;
    }
  }
}

// A stretch that no worker has begun is read where the parse waits for it: with the runner's one
// worker kept busy until the parse has ended, the parse reads every stretch itself, whole or stopped
// early, and waits for no worker.
TEST(ReadAheadRule, AStretchNoWorkerBeganIsReadWhereTheParseWaits) {
  const std::string whole = design(4000, "{\"a\": 1}", "}]}");
  const std::string stopped = whole.substr(0, whole.size() / 2);
  for (const std::string& bytes : {whole, stopped}) {
    const ReadOutcome oneThread = readWithReader(bytes);
    TaskRunner runner(1);
    std::mutex mutex;
    std::condition_variable ended;
    bool parsed = false;
    Task busy;
    runner.post(busy, [&] {
      std::unique_lock<std::mutex> lock(mutex);
      ended.wait(lock, [&] { return parsed; });
    });
    Console console;
    json::Document doc(InputBytes(bytes), console, json::Limits{}, json::Document::Parts::kApart);
    doc.readAhead(&runner, 1000);
    const ReadOutcome read = readWith(doc, console);
    {
      std::lock_guard<std::mutex> lock(mutex);
      parsed = true;
    }
    ended.notify_all();
    runner.wait(busy);
    EXPECT_EQ(read, oneThread);
  }
}

}  // namespace
}  // namespace morv::testing
