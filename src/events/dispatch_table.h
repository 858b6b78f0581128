// Which converter turns a source event into a target event, chosen by the source "type" text.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/context.h"
#include "events/names.h"
#include "json/cursor.h"
#include "json/writer.h"

namespace morv::events {

// Converts one source event. `event` is a quiet cursor inside the source event object (the
// header is read through it), `details` a cursor that has entered the event's "details" object
// and is not quiet (it stays on the event object when "details" is absent), `out` a writer inside
// the event's output object, which the caller opened and closes. `type` is the row's event type,
// which the converter hands to readEventHeader.
//
// A converter builds its event record with defaults, reads the header and then its own members,
// writes "general" and then its "particular" object, and drops the record (events/converter.h).
// It leaves both cursors and the writer as deep as it found them.
using EventConverter = void (*)(Context& context, json::Cursor& event, json::Cursor& details,
                                json::Writer& out, EventType type);

struct DispatchRow {
  std::string_view sourceType;
  EventType type;  // kNoEvent for the rows whose converter writes no "general" or stops the run
  EventConverter convert;
};

// Whether the rows are sorted by source type text (byte order) with each text once, as
// findDispatchRow needs them. The table of dispatchTable() is checked with it as it is built.
constexpr bool sortedOnce(std::span<const DispatchRow> rows) {
  for (size_t i = 1; i < rows.size(); ++i) {
    if (!(rows[i - 1].sourceType < rows[i].sourceType)) return false;
  }
  return true;
}

// Every row, sorted by source type text (byte order), each text once.
std::span<const DispatchRow> dispatchTable();

// The row of a source type text (exact, case-sensitive) in a table sorted as dispatchTable() is, or
// null when no row has it.
const DispatchRow* findDispatchRow(std::span<const DispatchRow> table, std::string_view sourceType);

}  // namespace morv::events
