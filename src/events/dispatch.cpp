#include "events/dispatch.h"

#include <string_view>

#include "core/text.h"
#include "core/wrap.h"
#include "events/placement.h"

namespace morv::events {

namespace {

constexpr int kSpecialKeys = 8;

// One more than `id`, wrapping at 32 bits.
int32_t following(int32_t id) { return addWrapped(id, 1); }

void convertEvent(Context& context, json::Cursor& event, json::Writer& out,
                  std::span<const DispatchRow> table) {
  json::Cursor details = event.copy();
  details.enterObject("details");
  out.elementSeparator();
  out.openObject();
  std::string_view type = event.text("type");
  const DispatchRow* row = findDispatchRow(table, type);
  if (row == nullptr) {
    event.report(cat("Unknown event type '", type, "'"));
  } else if (row->convert != nullptr) {
    row->convert(context, event, details, out, row->typeCode);
  }
  event.leave();
  out.closeObject();
}

}  // namespace

int32_t computeNextEventId(const json::Cursor& level) {
  int32_t next = 1;
  json::Cursor events = level.copy();
  events.enterArray("events");
  for (;;) {
    events.setQuiet();
    if (!events.next()) break;
    events.enterElement();
    int32_t id = events.integer("id");
    if (id >= next) next = following(id);
    events.leave();
  }
  return next;
}

int32_t takeEventId(LevelState& level) {
  int32_t id = level.nextEventId;
  level.nextEventId = following(id);
  return id;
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
    out.elementSeparator();
    out.text(json::Key::none(), "0");
  }
  out.closeArray();

  json::Cursor events = level.copy();
  events.enterArray("events");
  out.openArray("events");
  for (;;) {
    events.setQuiet();
    if (!events.next()) break;
    events.enterElement();
    convertEvent(context, events, out, table);
  }
  out.closeArray();
}

}  // namespace morv::events
