// A part of a run done aside (a level on a worker thread, a text database beside the levels): every
// step of it that leaves a trace outside, in the order it took it, kept until its turn comes and then
// replayed on the run's own console, report log, journal and file. The steps are console output and
// error text, reports (the message, its line, whether the report log takes it), messages about the
// design and their records, each with the place the conversion was at, and the file of the part: its
// creation, each block the file would have been handed (the same blocks, at the same moments, as a
// sink writing the file itself), its close. So a file that fails to take a block stops the replay at
// the console line where the run done in place stops, at the same place and with the same counts. A
// capture keeps its buffers from one part to the next.
//
// A part whose turn comes while it is still running takes it over at its next file step or report
// (the points where the run done in place can stop on a failed write): it replays what it kept on
// its own thread and goes on writing straight to the run's outputs, so that a long part holds no
// more than what it did before its turn. One that holds kHeldAtMost bytes of its file, or as much
// in the other steps it kept, waits for its turn.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/context.h"
#include "core/record.h"

namespace morv {

class Console;
class OutputSink;

class Capture {
 public:
  enum class Kind : uint8_t {
    kOut,      // standard output text
    kErr,      // standard error text
    kReport,   // Console::report
    kMessage,  // Console::message: the text as printed
    kRecord,   // Console::record of a report or message (a stop is never kept aside)
    kCreate,   // the file is created; its name is the entry's text
    kWrite,    // the file is handed its bytes up to `end`
    kClose,    // the file is handed the rest of its bytes and closed
  };
  struct Entry {
    Kind kind = Kind::kOut;
    RecordKind recordKind = RecordKind::kMessage;  // of kRecord
    bool logged = false;                           // of kReport
    bool hasValue = false;   // of kReport and kMessage: its text is the message, then the value
    int32_t memberLine = 0;  // of kReport and kMessage with a value
    uint32_t valueSize = 0;
    int32_t line = 0;
    uint32_t place = 0;   // of every kind but kOut and kErr; 0: no place
    uint32_t counts = 0;  // what the part had converted, at the steps that can stop the run
    size_t size = 0;      // of the entry's text, which follows the previous entry's
    // The bytes the file's sink had been given so far, handed on by kWrite; at another step, what
    // a sink destroyed by a stop there hands its file.
    size_t end = 0;
  };

  static constexpr size_t kHeldAtMost = size_t{16} << 20;

  Capture() = default;
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  // Empties the capture for the next part; its buffers stay allocated.
  void clear();
  // The part's console, whose place the file steps take, and its outputs, whose counts they keep.
  void keptBy(const Console& console) { console_ = &console; }
  void countsIn(const RunOutputs& outputs) { outputs_ = &outputs; }
  // Where the part ended and what it converted, once it has ended (its stop's place, if it stopped).
  void ended(const Place& place, const ConversionCounts& counts) {
    if (endFixed_) return;
    endPlace_ = place;
    endCounts_ = counts;
  }

  // The part's steps, kept, or done on the run's outputs once the part has taken its turn.
  void out(std::string_view text);
  void err(std::string_view text);
  void report(std::string_view message, int32_t line, const Place& place, bool logged,
              const ReportedValue* value = nullptr);
  void message(std::string_view text, int32_t line, const Place& place, const ReportedValue* value = nullptr);
  void record(const Record& record);
  void created(std::string_view fileName) { addStep(Kind::kCreate, fileName); }
  void wrote(size_t end) { addStep(Kind::kWrite, {}, end); }
  void closed() { addStep(Kind::kClose, {}); }

  // The file's bytes: the buffer a held sink writes into, handed back and forth (see OutputSink).
  std::string& fileBytes() { return fileBytes_; }
  // A buffer of the thread that runs the part, or null: while fileBytes() has room for no more than
  // kCopiedAtMost bytes, a held sink lays the file out in it and copies the bytes into fileBytes()
  // at the end, so that the thread writes into storage that its own caches hold, not into the
  // buffer that another thread read the last part's bytes from. Larger files are laid out in
  // fileBytes() itself, which keeps its room from one part to the next.
  void layOutIn(std::string* buffer) { layout_ = buffer; }
  std::string* layout() const { return layout_; }
  static constexpr size_t kCopiedAtMost = size_t{1} << 20;
  // The sink that holds the file's bytes now, or null (see OutputSink::hold()).
  void heldBy(OutputSink* sink) { holder_ = sink; }

  // For a part that lays out a stretch of a file that another part writes (a slice of a text
  // database's records): `file` is that file's sink (a text sink), which the part's text goes to
  // (OutputSink::writeConverted). Until the part has its turn its text (whole lines, with CR LF line
  // ends) is kept in fileBytes() as it comes, each
  // step at its place in it; the replay, or the part taking its turn, hands `file` the text up to
  // each step before the step and the rest after the last, so that the file gets the same bytes in
  // the same blocks, between the same console lines and reports, as from the part done in place.
  // Once the part has its turn its text goes to `file` at once. A part that holds kHeldAtMost bytes
  // of text waits for its turn. The counts of the context the part is replayed on are kept up to
  // date record by record (those of the part added to what they were at its turn), as the sink of
  // `file` may stop the run at any block.
  void textFor(OutputSink& file) { textFile_ = &file; }
  void text(std::string_view lines);
  // In the part's text, a record ends here, counted in the part's counts.
  void recordEnd();

  // What the part leaves to its turn, once its steps are replayed: the rest of its file, written
  // through the replay's sink (which holds the file's bytes so far and is closed by `finish`, which
  // adds what it converted to the run's counts),
  // so that a long file that no report comes between is never held in memory.
  void finishWith(std::function<void(Context& run, OutputSink& file)> finish) { finish_ = std::move(finish); }

  // The part's turn has come (called by the thread that hands the parts on, which then waits for
  // the part to end): from its next file step or report on, the part works on `context` and
  // `reportLog`, the run's.
  void grantTurn(Context& context, OutputSink* reportLog);
  // The turn will never come (the run stops before the part): a part waiting for it, or reaching
  // a file step or report, stops (what it did is not kept).
  void cancel();
  // On the part's thread, at a point where the run done in place could stop on a failed write:
  // when the turn has come, replays what was kept and goes on on the run's outputs (a held sink
  // becomes the sink of the file itself). True once the part has its turn.
  bool takeTurnIfGranted();
  // Whether the part has taken its turn (on its own thread): what it does goes to the run's outputs.
  bool tookTurn() const { return live_; }
  // At a block of the held file, `held` bytes long: a part that holds kHeldAtMost bytes or more
  // waits for its turn here, so that no part holds much more than that, however large its file.
  void atBlock(size_t held);
  // The run's context, once the part has its turn.
  Context& runContext() const { return *run_; }

  // What ended the part half-way, if anything; the replay rethrows it at the end.
  void stopWith(std::exception_ptr stop) { stop_ = std::move(stop); }
  bool stopped() const { return stop_ != nullptr; }

 private:
  size_t fileEnd() const;
  uint32_t placeIndex(const Place& place);
  uint32_t countsIndex();
  void push(const Entry& entry, std::string_view text);
  void pushWithValue(Entry& entry, std::string_view text, const ReportedValue* value);
  void addText(Kind kind, std::string_view text);
  void addStep(Kind kind, std::string_view text, size_t end = 0);

  std::vector<Entry> entries_;
  std::string texts_;
  std::vector<Place> places_ = std::vector<Place>(1);
  std::vector<ConversionCounts> counts_ = std::vector<ConversionCounts>(1);
  std::string fileBytes_;
  std::string* layout_ = nullptr;
  OutputSink* holder_ = nullptr;
  OutputSink* textFile_ = nullptr;  // the file the part's text is for (textFor())
  ConversionCounts textBase_;       // of the run's context, when the part took its turn
  const Console* console_ = nullptr;
  const RunOutputs* outputs_ = nullptr;
  Place endPlace_;
  ConversionCounts endCounts_;
  bool endFixed_ = false;  // set where taking the turn over stopped the run
  std::function<void(Context& run, OutputSink& file)> finish_;
  std::exception_ptr stop_;
  enum Turn : int { kNotYet, kGranted, kCancelled };
  std::atomic<int> turn_{kNotYet};
  bool live_ = false;  // the part has taken its turn: nothing is kept any more
  Context* run_ = nullptr;
  OutputSink* runLog_ = nullptr;

  friend struct Replayer;
  friend void replay(Context& context, OutputSink* reportLog, Capture& capture, OutputSink& file);
};

// Replays `capture` on the run: its console text on the context's console, its reports into
// `reportLog` (when there is one), its file created through the context and written block by block
// through `file` (a binary sink without a file, kept from one replay to the next so that its buffer
// is allocated once); then the place and counts of the part's end are the run's. A stop of the part,
// or a failure of the replay itself, stops the run at the same step as the run done in place, with
// the file left as that run leaves it. A part that took its turn has nothing left to replay but its
// end.
void replay(Context& context, OutputSink* reportLog, Capture& capture, OutputSink& file);

}  // namespace morv
