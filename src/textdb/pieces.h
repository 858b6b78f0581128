// The one way the text databases are read in slices: a stage's work in pieces, each a task of the
// run's runner done aside into a capture of its own (core/part_aside.h) and handed on in order by
// the thread that runs the stage; the stretches of an array section that its records are read in,
// the same on every thread; and the writing of a database's records through both. The items stage
// reads its records so (and lays them out later, once their names are settled); the monsters and
// spells stages write theirs so, each piece laying out the text of its stretch for the stage's file.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/capture.h"
#include "core/console.h"
#include "core/context.h"
#include "core/output.h"
#include "core/part_aside.h"
#include "core/task_runner.h"
#include "json/cursor.h"
#include "json/element_tree.h"
#include "textdb/database.h"

namespace morv::textdb {

// The tasks a stage's work is spread over: the run's jobs, on the run's runner; 1 without one.
size_t threadsOf(const Context& context);

// What a piece works with: its place among the pieces, its console (which keeps what it prints in
// its capture) and the counts of what it converted.
struct Piece {
  size_t index;
  Console& console;
  RunOutputs& outputs;
  Capture& capture;
  const std::atomic<size_t>& firstStop;
  // A piece after one that stopped is never handed on: it may end at once.
  bool late() const { return firstStop.load(std::memory_order_relaxed) < index; }
};

class Pieces {
 public:
  using Work = std::function<void(Piece&)>;

  // `count` pieces of the stage on `context`, done by `work`, handed to the context's runner at most
  // `window` at a time (0: all at once), the first ones now. Each piece's console starts at the
  // place the context's is at. Without a runner each piece is done where it is handed on.
  Pieces(const Context& context, size_t count, size_t window, Work work);
  // Gives up the pieces not handed on (see cancel()); returns once none of them runs.
  ~Pieces();
  Pieces(const Pieces&) = delete;
  Pieces& operator=(const Pieces&) = delete;

  // The tasks of the pieces handed to the runner so far and not handed on, in order: for a part that
  // waits for the stage to run those no worker has started.
  std::vector<Task*> tasks();

  // Hands every piece on in order, on `context` and `reportLog`: its turn granted, the piece waited
  // for (done here when no worker has started it) and its capture replayed, then `done(index)`, and
  // the piece a window further handed to the runner. Pieces handed to the runner all at once
  // (window 0) stay until the Pieces go, so that their tasks can be offered to other parts. A stop
  // of a piece, or of its replay, stops the run here, after what the pieces before it did.
  void handOn(Context& context, OutputSink* reportLog, const std::function<void(size_t)>& done);

  // The turns of the pieces not handed on will not come: a piece waiting for its turn stops.
  void cancel();

 private:
  void post(size_t index);
  void run(size_t index);

  const Context& context_;
  Place place_;
  size_t window_;
  Work work_;
  std::vector<std::unique_ptr<PartAside>> parts_;
  size_t posted_ = 0;  // pieces handed to the runner (or, without one, made ready)
  size_t handed_ = 0;  // pieces handed on
  std::atomic<size_t> firstStop_;
  OutputSink noFile_{OutputSink::Mode::kBinary};
};

// The stretches an array section's records are read in: runs of its groups when the document keeps
// the section in groups (each group read in a tree of its own, on the thread that reads it), else
// runs of consecutive elements; of at most `longest` elements (one group at least) and as many as
// `wanted` where there are enough.
class Stretches {
 public:
  // `array` has entered the section (in groups or not). A section not in groups is walked here, and
  // `array` is left where forEachRecord leaves it.
  Stretches(json::Cursor& array, size_t wanted, size_t longest);

  size_t size() const { return groups_ > 0 ? (groups_ + perStretch_ - 1) / perStretch_ : runs_.size(); }
  bool inGroups() const { return groups_ > 0; }
  // The elements of the section.
  size_t elements() const { return elements_; }

  // Reads stretch `s`: calls `perRecord(record, position)` for each of its elements in turn with a
  // fresh (not quiet) cursor on it, as forEachRecord does, and its position in the section; the
  // cursors report to `console` when given. `perRecord` may end the stretch early by returning
  // false. After each group, while its tree is there, `afterGroup(begin, end)` with the positions
  // of the elements read from it.
  template <typename PerRecord, typename AfterGroup>
  void read(size_t s, Console* console, PerRecord perRecord, AfterGroup afterGroup) const {
    if (groups_ > 0) {
      for (size_t g = s * perStretch_; g < std::min(groups_, (s + 1) * perStretch_); ++g) {
        json::GroupTree group(array_, g);
        json::Cursor& at = group.cursor();
        if (console != nullptr) at.redirectReports(*console, at.reportLog());
        const size_t first = static_cast<size_t>(group.firstElement());
        for (size_t position = first;; ++position) {
          at.setQuiet();
          if (!at.next()) {
            afterGroup(first, position);
            break;
          }
          json::Cursor record = at.copy();
          if (!perRecord(record, position)) return;
        }
      }
      return;
    }
    const Run& run = runs_[s];
    json::Cursor at = run.first.copy();
    if (console != nullptr) at.redirectReports(*console, at.reportLog());
    for (size_t position = run.begin; position < run.end; ++position) {
      if (position > run.begin) {
        at.setQuiet();
        at.next();
      }
      json::Cursor record = at.copy();
      if (!perRecord(record, position)) return;
    }
  }
  template <typename PerRecord>
  void read(size_t s, Console* console, PerRecord perRecord) const {
    read(s, console, perRecord, [](size_t, size_t) {});
  }

 private:
  struct Run {
    json::Cursor first;  // on the run's first element
    size_t begin;
    size_t end;
  };
  const json::Cursor& array_;
  size_t groups_ = 0;
  size_t perStretch_ = 1;  // groups
  size_t elements_ = 0;
  std::vector<Run> runs_;
};

// Writes the records of the array section `array` has entered (in groups or not) into `db`'s file,
// in order, as forEachRecord steps through them: `convert(record, position, lines, part, counts)`
// writes the record at `position` through `lines`, notes what the stage keeps of it in `part` and
// counts it in `counts`. With more than one job the stretches of the section (Stretches) are laid
// out as pieces on the run's runner, each with a part of its own from `makePart()`, their text and
// reports handed on in order, each followed by `merge(part)`; with one, a single part takes every
// record and is merged at the end. At most one piece a job, and one more, are held at once.
template <typename MakePart, typename Convert, typename Merge>
void convertRecords(Context& context, json::Cursor& array, Database& db, MakePart makePart, Convert convert,
                    Merge merge) {
  const size_t threads = threadsOf(context);
  if (threads <= 1) {
    auto part = makePart();
    if (array.groupCount() == 0) {
      size_t position = 0;
      forEachRecord(array, [&](json::Cursor& record) {
        convert(record, position++, db.lines(), *part, context.outputs.counts);
      });
    } else {
      const Stretches stretches(array, 1, 1);
      for (size_t s = 0; s < stretches.size(); ++s) {
        stretches.read(s, nullptr, [&](json::Cursor& record, size_t position) {
          convert(record, position, db.lines(), *part, context.outputs.counts);
          return true;
        });
      }
    }
    merge(*part);
    return;
  }
  constexpr size_t kRecordsAtMost = 4096;  // of a stretch, which holds one group at least
  const Stretches stretches(array, 4 * threads, kRecordsAtMost);
  std::vector<std::invoke_result_t<MakePart&>> parts(stretches.size());
  Pieces pieces(context, stretches.size(), threads + 1, [&](Piece& piece) {
    piece.capture.textFor(db.sink());
    Lines lines(piece.capture);
    auto& own = parts[piece.index] = makePart();
    stretches.read(piece.index, &piece.console, [&](json::Cursor& record, size_t position) {
      if (piece.late()) return false;
      convert(record, position, lines, *own, piece.outputs.counts);
      piece.capture.recordEnd();
      return true;
    });
  });
  // The reports go where the section's cursor reports.
  Context reports(array.console(), context.inputs, context.outputs, context.level);
  pieces.handOn(reports, array.reportLog(), [&](size_t index) {
    merge(*parts[index]);
    parts[index].reset();
  });
}

}  // namespace morv::textdb
