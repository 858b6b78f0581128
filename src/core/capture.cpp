#include "core/capture.h"

#include "core/console.h"
#include "core/output.h"
#include "core/text.h"

namespace morv {

namespace {

// Ends a part whose turn will never come.
struct TurnCancelled {};

bool samePlace(const Place& a, const Place& b) {
  return a.inLevel == b.inLevel && a.level == b.level && a.levelLine == b.levelLine &&
         a.inEvent == b.inEvent && a.event == b.event && a.eventLine == b.eventLine && a.type == b.type;
}

bool sameCounts(const ConversionCounts& a, const ConversionCounts& b) {
  return a.levels == b.levels && a.events == b.events && a.towns == b.towns && a.townEvents == b.townEvents &&
         a.monsters == b.monsters && a.spells == b.spells && a.items == b.items;
}

}  // namespace

// Replays a capture's steps; keeps how far it got: in the texts, in the file's bytes handed on, the
// bytes the file's sink held at the step replayed, the counts there, and whether the file is open.
struct Replayer {
  Context& context;
  OutputSink* reportLog;
  const Capture& capture;
  OutputSink& file;
  std::string_view bytes;
  size_t text = 0;
  size_t handedOn = 0;
  size_t held = 0;
  uint32_t counts = 0;
  bool open = false;
  // Of a part whose text is for another part's file (Capture::textFor): that file, and how much of
  // the text it has been handed.
  OutputSink* textFile = nullptr;
  size_t textHanded = 0;
  ConversionCounts base{};  // the context's counts before the part's

  void run() {
    for (const Capture::Entry& entry : capture.entries_) {
      const std::string_view piece = std::string_view(capture.texts_).substr(text, entry.size);
      text += entry.size;
      step(entry, piece);
    }
    held = bytes.size();
  }

  void step(const Capture::Entry& entry, std::string_view piece) {
    using Kind = Capture::Kind;
    if (textFile != nullptr) {
      // The text before the step first: a stop while the file takes it is at the counts of the
      // step before. Only a record's end and a logged report keep counts.
      handText(entry.end);
      if (entry.counts != 0) {
        counts = entry.counts;
        countIn(capture.counts_[counts]);
      }
      if (entry.kind == Kind::kWrite) return;  // a record's end
    }
    held = entry.end;
    if (entry.kind != Kind::kOut && entry.kind != Kind::kErr && entry.kind != Kind::kRecord) {
      context.console.place() = capture.places_[entry.place];
      if (textFile == nullptr) counts = entry.counts;
    }
    switch (entry.kind) {
      case Kind::kOut:
        context.console.out(piece);
        break;
      case Kind::kErr:
        context.console.err(piece);
        break;
      case Kind::kReport: {
        const ReportedValue value{entry.memberLine, piece.substr(piece.size() - entry.valueSize)};
        context.console.report(piece.substr(0, piece.size() - entry.valueSize), entry.line,
                               entry.logged ? reportLog : nullptr, entry.hasValue ? &value : nullptr);
        break;
      }
      case Kind::kMessage: {
        const ReportedValue value{entry.memberLine, piece.substr(piece.size() - entry.valueSize)};
        context.console.message(piece.substr(0, piece.size() - entry.valueSize), entry.line,
                                entry.hasValue ? &value : nullptr);
        break;
      }
      case Kind::kRecord:
        context.console.record(
            Record(entry.recordKind, std::string(piece), entry.line, capture.places_[entry.place]));
        break;
      case Kind::kCreate:
        open = context.createFile(file, piece);
        break;
      case Kind::kWrite:
        file.writeFlushed(bytes.substr(handedOn, entry.end - handedOn));
        handedOn = entry.end;
        break;
      case Kind::kClose:
        file.writeFlushed(bytes.substr(handedOn));
        handedOn = bytes.size();
        open = false;
        file.close();
        break;
    }
  }

  // The part's text up to `end`, to the file it is for.
  void handText(size_t end) {
    if (end <= textHanded) return;
    textFile->writeConverted(bytes.substr(textHanded, end - textHanded));
    textHanded = end;
  }

  // The counts of the part, `part`, become the context's: added to them, or, of a part whose text
  // is for another's file, to what they were before the part.
  void countIn(const ConversionCounts& part) {
    if (textFile != nullptr) context.outputs.counts = base;
    context.outputs.counts += part;
  }

  // Stopped with the file open, by the part itself or by a failed write of the replay: the file
  // keeps the bytes its sink held at that step, unchecked, as a sink destroyed on the way out hands
  // them on.
  void release() {
    if (!open) return;
    file.releaseWith(held > handedOn ? bytes.substr(handedOn, held - handedOn) : std::string_view());
  }
};

void Capture::clear() {
  entries_.clear();
  texts_.clear();
  places_.resize(1);
  counts_.resize(1);
  fileBytes_.clear();
  holder_ = nullptr;
  textFile_ = nullptr;
  textBase_ = ConversionCounts{};
  endPlace_ = Place{};
  endCounts_ = ConversionCounts{};
  endFixed_ = false;
  finish_ = nullptr;
  stop_ = nullptr;
  turn_.store(kNotYet, std::memory_order_relaxed);
  live_ = false;
  run_ = nullptr;
  runLog_ = nullptr;
}

size_t Capture::fileEnd() const {
  return holder_ != nullptr ? holder_->contents().size() : fileBytes_.size();
}

uint32_t Capture::placeIndex(const Place& place) {
  if (!samePlace(places_.back(), place)) places_.push_back(place);
  return static_cast<uint32_t>(places_.size() - 1);
}

uint32_t Capture::countsIndex() {
  if (outputs_ == nullptr) return 0;
  if (counts_.size() == 1 || !sameCounts(counts_.back(), outputs_->counts))
    counts_.push_back(outputs_->counts);
  return static_cast<uint32_t>(counts_.size() - 1);
}

void Capture::push(const Entry& entry, std::string_view text) {
  // The entry and its text go in together or not at all: an entry whose text is missing would shift
  // the texts of all that follow it.
  const size_t size = texts_.size();
  texts_.append(text);
  try {
    entries_.push_back(entry);
  } catch (...) {
    texts_.resize(size);
    throw;
  }
}

void Capture::pushWithValue(Entry& entry, std::string_view text, const ReportedValue* value) {
  if (value == nullptr) {
    entry.size = text.size();
    push(entry, text);
    return;
  }
  // The value follows the text, in the entry's own text.
  entry.hasValue = true;
  entry.memberLine = value->memberLine;
  entry.valueSize = static_cast<uint32_t>(value->text.size());
  const std::string both = cat(text, value->text);
  entry.size = both.size();
  push(entry, both);
}

void Capture::addText(Kind kind, std::string_view text) {
  if (text.empty()) return;
  Entry* last = entries_.empty() ? nullptr : &entries_.back();
  const size_t end = fileEnd();
  if (last != nullptr && last->kind == kind && last->end == end) {
    texts_.append(text);
    last->size += text.size();
    return;
  }
  Entry entry;
  entry.kind = kind;
  entry.size = text.size();
  entry.end = end;
  push(entry, text);
}

void Capture::addStep(Kind kind, std::string_view text, size_t end) {
  Entry entry;
  entry.kind = kind;
  entry.size = text.size();
  entry.end = kind == Kind::kWrite ? end : fileEnd();
  entry.place = console_ != nullptr ? placeIndex(console_->place()) : 0;
  entry.counts = countsIndex();
  push(entry, text);
}

void Capture::text(std::string_view lines) {
  if (!live_) {
    if (fileBytes_.size() >= kHeldAtMost) turn_.wait(kNotYet, std::memory_order_acquire);
    if (!takeTurnIfGranted()) {
      fileBytes_.append(lines);
      return;
    }
  }
  textFile_->writeConverted(lines);
}

void Capture::recordEnd() {
  if (live_) {
    run_->outputs.counts = textBase_;
    if (outputs_ != nullptr) run_->outputs.counts += outputs_->counts;
    return;
  }
  addStep(Kind::kWrite, {}, fileBytes_.size());
}

void Capture::out(std::string_view text) {
  if (live_) {
    run_->console.out(text);
  } else {
    addText(Kind::kOut, text);
  }
}

void Capture::err(std::string_view text) {
  if (live_) {
    run_->console.err(text);
  } else {
    addText(Kind::kErr, text);
  }
}

void Capture::report(std::string_view message, int32_t line, const Place& place, bool logged,
                     const ReportedValue* value) {
  // A report the log takes can stop the run: a point to take the turn at, and to wait for it when
  // the steps kept are many (a part that reports at every item, say).
  if (logged) {
    if (!live_ && texts_.size() + entries_.size() * sizeof(Entry) >= kHeldAtMost)
      turn_.wait(kNotYet, std::memory_order_acquire);
    takeTurnIfGranted();
  }
  if (live_) {
    run_->console.place() = place;
    run_->console.report(message, line, logged ? runLog_ : nullptr, value);
    return;
  }
  Entry entry;
  entry.kind = Kind::kReport;
  entry.logged = logged;
  entry.line = line;
  entry.place = placeIndex(place);
  entry.counts = logged ? countsIndex() : 0;
  entry.end = fileEnd();
  pushWithValue(entry, message, value);
}

void Capture::message(std::string_view text, int32_t line, const Place& place, const ReportedValue* value) {
  if (live_) {
    run_->console.place() = place;
    run_->console.message(text, line, value);
    return;
  }
  Entry entry;
  entry.kind = Kind::kMessage;
  entry.line = line;
  entry.place = placeIndex(place);
  entry.end = fileEnd();
  pushWithValue(entry, text, value);
}

void Capture::record(const Record& record) {
  if (live_) {
    run_->console.record(record);
    return;
  }
  Entry entry;
  entry.kind = Kind::kRecord;
  entry.recordKind = record.kind;
  entry.line = record.line;
  entry.place = placeIndex(record.place);
  entry.size = record.message.size();
  entry.end = fileEnd();
  push(entry, record.message);
}

void Capture::grantTurn(Context& context, OutputSink* reportLog) {
  run_ = &context;
  runLog_ = reportLog;
  int expected = kNotYet;
  if (turn_.compare_exchange_strong(expected, kGranted, std::memory_order_release)) turn_.notify_all();
}

void Capture::cancel() {
  int expected = kNotYet;
  if (turn_.compare_exchange_strong(expected, kCancelled, std::memory_order_relaxed)) turn_.notify_all();
}

void Capture::atBlock(size_t held) {
  if (!live_ && held >= kHeldAtMost) turn_.wait(kNotYet, std::memory_order_acquire);
  takeTurnIfGranted();
}

bool Capture::takeTurnIfGranted() {
  if (live_) return true;
  const int turn = turn_.load(std::memory_order_acquire);
  if (turn == kNotYet) return false;
  if (turn == kCancelled) throw TurnCancelled{};
  live_ = true;
  OutputSink file(OutputSink::Mode::kBinary);
  const std::string_view bytes = holder_ != nullptr ? std::string_view(holder_->contents()) : fileBytes_;
  Replayer replayer{*run_, runLog_, *this, file, bytes};
  replayer.textFile = textFile_;
  replayer.base = textBase_ = run_->outputs.counts;
  try {
    for (const Entry& entry : entries_) {
      const std::string_view piece = std::string_view(texts_).substr(replayer.text, entry.size);
      replayer.text += entry.size;
      replayer.step(entry, piece);
    }
    if (textFile_ != nullptr) replayer.handText(bytes.size());
  } catch (...) {
    replayer.release();
    // The run stops at this step, where the run done in place stops: its place and counts are the
    // part's end, whatever the part did after it.
    endFixed_ = true;
    endPlace_ = run_->console.place();
    endCounts_ = counts_[replayer.counts];
    throw;
  }
  // The sink that held the file goes on as the file's own, with the bytes not handed on yet.
  if (holder_ != nullptr && replayer.open) holder_->takeOver(file, replayer.handedOn);
  holder_ = nullptr;
  entries_.clear();
  texts_.clear();
  if (textFile_ != nullptr) fileBytes_.clear();  // handed on: the part's text goes to its file now
  return true;
}

void replay(Context& context, OutputSink* reportLog, Capture& capture, OutputSink& file) {
  if (capture.live_) {
    context.console.place() = capture.endPlace_;
    if (capture.textFile_ != nullptr) context.outputs.counts = capture.textBase_;
    context.outputs.counts += capture.endCounts_;
    if (capture.stop_) std::rethrow_exception(capture.stop_);
    return;
  }
  file.setMode(OutputSink::Mode::kBinary);
  Replayer replayer{context, reportLog, capture, file, capture.fileBytes_};
  replayer.textFile = capture.textFile_;
  replayer.base = context.outputs.counts;
  try {
    replayer.run();
    if (replayer.textFile != nullptr) replayer.handText(replayer.bytes.size());
    if (capture.finish_ && replayer.open) {
      // The sink takes the bytes held since the last block, as if it had written them itself.
      file.write(replayer.bytes.substr(replayer.handedOn));
      replayer.handedOn = replayer.held = replayer.bytes.size();
      capture.finish_(context, file);
      replayer.open = false;
      file.setMode(OutputSink::Mode::kBinary);
    }
  } catch (...) {
    replayer.release();
    replayer.countIn(capture.counts_[replayer.counts]);
    throw;
  }
  context.console.place() = capture.endPlace_;
  replayer.countIn(capture.endCounts_);
  if (capture.stop_) {
    replayer.release();
    std::rethrow_exception(capture.stop_);
  }
}

}  // namespace morv
