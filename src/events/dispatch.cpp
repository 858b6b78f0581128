#include "events/dispatch.h"

#include <string_view>

#include "core/abort.h"
#include "core/text.h"
#include "core/wrap.h"
#include "events/placement.h"

namespace morv::events {

namespace {

constexpr int kSpecialKeys = 8;

// One more than `id`, wrapping at 32 bits.
int32_t following(int32_t id) {
  return addWrapped(id, 1);
}

// `event` is a cursor inside the source event; the converter must leave it, the details cursor and
// the writer as deep as it found them, or every later event of the level would be read and written
// in the wrong place.
void convertEventAt(Context& context, json::Cursor& event, json::Writer& out,
                    std::span<const DispatchRow> table) {
  json::Cursor details = event.copy();
  details.enterObject("details");
  out.openElement();
  std::string_view type = event.text("type");
  const DispatchRow* row = findDispatchRow(table, type);
  if (row == nullptr) {
    event.reportValue(cat("Unknown event type '", type, "'"), "type", type);
  } else {
    const size_t eventDepth = event.depth();
    const size_t detailsDepth = details.depth();
    const int32_t writerDepth = out.depth();
    row->convert(context, event, details, out, row->type);
    if (event.depth() != eventDepth || details.depth() != detailsDepth || out.depth() != writerDepth) {
      abortConversion("Import Internal Error");
    }
  }
  out.closeObject();
}

// The event at its place: what it reports, and a stop inside it, are told with its id and type as
// the converter reads them, taken here without a report of their own.
void convertEvent(Context& context, json::Cursor& event, json::Writer& out,
                  std::span<const DispatchRow> table) {
  const json::Tree& document = event.document();
  const json::NodeId id = event.peek("id");
  const json::NodeId type = event.peek("type");
  const int32_t idValue = id == json::kNoNode ? 0 : json::Cursor::leadingInt32(document.value(id));
  const std::string_view typeText = type == json::kNoNode ? std::string_view() : document.value(type);
  context.console.place().enterEvent(idValue, typeText, event.elementLine());
  // Noted before it is converted, so that what it names is noted as this event's; a converter that
  // writes it with a place says so.
  EventNote& note = context.outputs.references.events.emplace_back();
  note.id = static_cast<uint32_t>(idValue);
  note.hasId = id != json::kNoNode;
  note.line = event.elementLine();
  note.type = typeText;
  convertEventAt(context, event, out, table);
  ++context.outputs.counts.events;
  context.console.place().leaveEvent();
}

}  // namespace

int32_t computeNextEventId(const json::Cursor& level) {
  int32_t next = 1;
  json::Cursor events = level.copy();
  events.enterArray("events");
  events.forEachElement([&](json::Cursor& event) {
    const int32_t id = event.integer("id");
    if (id >= next) next = following(id);
  });
  return next;
}

void writeEvents(Context& context, const json::Cursor& level, json::Writer& out) {
  writeEvents(context, level, out, dispatchTable());
}

void writeEvents(Context& context, const json::Cursor& level, json::Writer& out,
                 std::span<const DispatchRow> table) {
  indexEventPlaces(context.level);
  context.level.nextEventId = computeNextEventId(level);

  out.openArray("specialKeys");
  for (int i = 0; i < kSpecialKeys; ++i) {
    out.element("0");
  }
  out.closeArray();

  json::Cursor events = level.copy();
  events.enterArray("events");
  out.openArray("events");
  events.forEachElement([&](json::Cursor& event) { convertEvent(context, event, out, table); });
  out.closeArray();
}

}  // namespace morv::events
