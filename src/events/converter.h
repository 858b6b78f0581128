// What every event converter stands on: an event record is the header, the type's own fields with
// their defaults, a read of those fields from the source event's "details" and a write of the
// type's "particular" object, in the order the target engine expects:
//
//   struct ChainEvent {
//     EventHeader header;
//     uint32_t chain = 0;
//     void read(json::Cursor& details);
//     void writeParticular(json::Writer& out) const;
//   };
//
// A read that needs the run (the level's number, the item catalog) takes the context first:
// read(Context& context, json::Cursor& details). A record that writes events of its own before
// itself (the buildings of a small town) has a hook for them, called between its read and its
// write:
//
//     void writeEventsBefore(Context& context, json::Writer& out);
//
// which writes each into the event object that is open and then opens the next (startNextEvent).
// A record that names other events, destinations, items, monsters or spells notes them for the
// level's reference checks (events/references.h):
//
//     void references(ReferenceNotes& notes) const;
//
// convert<ChainEvent> is then the converter of a dispatch row: the life cycle of a record is
// written once, here.
#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/context.h"
#include "events/event_header.h"
#include "events/names.h"
#include "events/references.h"
#include "json/cursor.h"
#include "json/writer.h"

namespace morv::events {

template <typename Record>
concept EventRecord = requires(Record& record, const Record& written, json::Writer& out) {
  { record.header } -> std::convertible_to<EventHeader&>;
  written.writeParticular(out);
}
&&(
    requires(Record& record, json::Cursor& details) { record.read(details); } ||
    requires(Record & record, Context& context, json::Cursor& details) { record.read(context, details); });

// Writes the event into the object the caller opened: "general" from the header, then
// "particular". Also for records that were never read (the buildings of a small town).
template <EventRecord Record>
void writeEvent(Context& context, json::Writer& out, const Record& record) {
  writeGeneral(context, out, record.header);
  out.openObject("particular");
  record.writeParticular(out);
  out.closeObject();
}

// The converter of a dispatch row: a record with its defaults, its header read through the event
// cursor with the row's event type, its own members read through the details cursor, what it names
// noted, the events it writes before itself, the event written, the record dropped.
template <EventRecord Record>
void convert(Context& context, json::Cursor& event, json::Cursor& details, json::Writer& out,
             EventType type) {
  Record record;
  readEventHeader(context, event, type, record.header);
  if constexpr (requires { record.read(details); }) {
    record.read(details);
  } else {
    record.read(context, details);
  }
  ReferenceNotes notes(context, event, details);
  notes.header(record.header);
  if constexpr (requires { record.references(notes); }) record.references(notes);
  if constexpr (requires { record.writeEventsBefore(context, out); }) record.writeEventsBefore(context, out);
  writeEvent(context, out, record);
}

// For a converter that writes several target events for one source event: ends the event object
// being written and opens the next element of the level's "events" array, which the dispatch
// closes as it closes any event.
void startNextEvent(json::Writer& out);

// The key of the n-th of a run of numbered keys: `prefix`, n in decimal with zeros before it up to
// `width` digits, `suffix` ("button_" 3 "_label", "sound_" 7 "" with width 2 is "sound_07").
std::string numberedKey(std::string_view prefix, size_t n, std::string_view suffix = {}, size_t width = 0);

}  // namespace morv::events
