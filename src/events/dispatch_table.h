// Which converter turns a source event into a target event, chosen by the source "type" text.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/context.h"
#include "json/cursor.h"
#include "json/writer.h"

namespace morv::events {

// Converts one source event. `event` is a quiet cursor inside the source event object (the
// header is read through it), `details` a cursor that has entered the event's "details" object
// and is not quiet (it stays on the event object when "details" is absent), `out` a writer inside
// the event's output object, which the caller opened and closes. `typeCode` is the row's event type
// code (an index into names::kEventType), which the converter hands to readEventHeader.
//
// A converter builds its event record with defaults, reads the header and then its own members,
// writes "general" and then its "particular" object, and drops the record.
using EventConverter = void (*)(Context& context, json::Cursor& event, json::Cursor& details,
                                json::Writer& out, int32_t typeCode);

// The type code of rows whose converter writes no "general" or stops the conversion.
inline constexpr int32_t kNoEventType = -1;

struct DispatchRow {
  std::string_view sourceType;
  int32_t typeCode;
  EventConverter convert;  // null while the type's converter is not written: the event stays empty
};

// Every row, sorted by source type text (byte order), each text once.
std::span<const DispatchRow> dispatchTable();

// The row of a source type text (exact, case-sensitive) in a table sorted as dispatchTable() is, or
// null when no row has it.
const DispatchRow* findDispatchRow(std::span<const DispatchRow> table, std::string_view sourceType);

}  // namespace morv::events
