// What the run tells a designer, as data: each report, console message and stop with where in the
// design it happened. The summary at the end of a run and the --report file are made of these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace morv {

enum class RecordKind : uint8_t {
  kReport,   // a message that also goes to JReaderErrors.txt with its line
  kMessage,  // any other console message about the design or its files
  kStop,     // what stopped the run
  kWarning,  // a reference of the design that leads nowhere (the run goes on)
};

// Where in the design the conversion is: the level being converted and the event inside it, each
// with the line of its own opening brace. A stop leaves it as it was, so that the handler of the
// stop finds the place where it happened.
struct Place {
  bool inLevel = false;
  int32_t level = 0;
  int32_t levelLine = 0;
  bool inEvent = false;
  int32_t event = 0;
  int32_t eventLine = 0;
  std::string type;  // the source event's "type" text

  void enterLevel(int32_t id, int32_t line) {
    *this = Place{};
    inLevel = true;
    level = id;
    levelLine = line;
  }
  void enterEvent(int32_t id, std::string_view eventType, int32_t line) {
    inEvent = true;
    event = id;
    eventLine = line;
    type.assign(eventType);
  }
  void leaveEvent() {
    inEvent = false;
    event = 0;
    eventLine = 0;
    type.clear();
  }
  void leave() { *this = Place{}; }
  // The line of the innermost of them, 0 outside a level.
  int32_t line() const { return inEvent ? eventLine : levelLine; }
  // "level 20, event 7 (Null)", "level 20", or empty outside a level.
  std::string describe() const;
};

// What a report of a value that could not be converted gives beyond its message: the line of the
// member that holds the value (0 when it is absent) and the value.
struct ReportedValue {
  int32_t memberLine = 0;
  std::string_view text;
};

struct Record {
  Record() = default;
  Record(RecordKind kind, std::string message, int32_t line, Place place = Place(), std::string file = {},
         std::string advice = {})
      : kind(kind),
        message(std::move(message)),
        line(line),
        place(std::move(place)),
        file(std::move(file)),
        advice(std::move(advice)) {}

  RecordKind kind = RecordKind::kMessage;
  // The text as it is printed, without its line end (and without a report's line number line).
  std::string message;
  int32_t line = 0;  // the design file's line, 0 when there is none
  Place place;
  std::string file;    // a stop's output file being written, or a warning's file that holds the reference
  std::string advice;  // a stop's or warning's plain sentence of what it means and what to do
  // Where the record's line is that of the object concerned: the line of the member at fault, else 0.
  int32_t memberLine = 0;
  // The text that could not be converted or that leads nowhere, where there is one.
  std::string value;
  bool hasValue = false;
  // The message's pattern where the one who made it knows it (a text of static storage), else empty
  // and found from the message.
  std::string_view pattern;
};

// The kind as the report file names it: "report", "message", "stop", "warning".
std::string_view kindName(RecordKind kind);

}  // namespace morv
