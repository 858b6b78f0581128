// The writer of the text database files monsters.txt, spells.txt and items.txt: a title line, a
// warning line and an empty line, then records of "key = value" lines between bracket lines. Only
// one of these files is open at a time; the stages' DatabaseFiles says whether one is.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/capture.h"
#include "core/context.h"
#include "core/output.h"
#include "json/cursor.h"

namespace morv::textdb {

inline constexpr std::string_view kBeginLine = "\\(BEGIN)\n";
inline constexpr std::string_view kEndLine = "\\(END)\n";

// What tells one database file from another.
struct DatabaseFile {
  std::string_view fileName;      // in the design folder
  std::string_view title;         // first line, without its line end
  std::string_view warning;       // second line, without its line end
  std::string_view guardMessage;  // the stop when another database file is still open
};

// What the three database stages share: whether one of their files is open.
struct DatabaseFiles {
  bool open = false;
};

// Where a database's "key = value" lines go: the file's sink, or the capture of a stretch of its
// records laid out aside, whose text is for that sink (Capture::text) and has its line ends turned
// into CR LF here, on the thread that lays it out. Each line is handed on whole, so that the file's
// blocks end at the same line ends either way.
class Lines {
 public:
  explicit Lines(OutputSink& sink) : sink_(&sink) {}
  explicit Lines(Capture& capture) : capture_(&capture) {}

  // "key = value"
  void line(std::string_view key, std::string_view value);
  // "key = value" with the value in signed decimal.
  void integerLine(std::string_view key, int32_t value);
  // A fixed text such as a bracket line; line ends are part of it.
  void raw(std::string_view text);

 private:
  OutputSink* sink_ = nullptr;
  Capture* capture_ = nullptr;
};

class Database {
 public:
  // A conversion that stops half-way leaves what it wrote in the file (the sink closes it) and the
  // open flag set, as the file was never closed properly.
  Database(Context& context, DatabaseFiles& files) : context_(context), files_(files) {}
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Creates the file (truncating it) and writes its three header lines. Stops the run when another
  // database file is open or the file cannot be created.
  void open(const DatabaseFile& file);
  // The file's lines.
  Lines& lines() { return lines_; }
  void close();
  // The file's sink, for writers that lay out whole records.
  OutputSink& sink() { return sink_; }

 private:
  Context& context_;
  DatabaseFiles& files_;
  OutputSink sink_{OutputSink::Mode::kText};
  Lines lines_{sink_};
};

// The record loop of the database conversions: steps quietly through the elements of the array
// that `array` has entered and calls `perRecord` with a fresh (not quiet) copy of the cursor whose
// current element is the element reached.
template <typename PerRecord>
void forEachRecord(json::Cursor& array, PerRecord perRecord) {
  for (;;) {
    array.setQuiet();
    if (!array.next()) return;
    json::Cursor record = array.copy();
    perRecord(record);
  }
}

}  // namespace morv::textdb
