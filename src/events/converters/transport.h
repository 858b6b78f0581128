// The events that move the party elsewhere: Teleporter, Stairs and Transfer Module. The target
// engine knows one such event, the Transfer Module; the three source types share its record and
// its writer and differ only in the source keys they read.
#pragma once

#include <cstdint>

#include "core/context.h"
#include "events/converter.h"
#include "events/event_header.h"
#include "events/references.h"
#include "events/transfer.h"
#include "json/cursor.h"
#include "json/writer.h"

namespace morv::events {

struct TransferEvent {
  EventHeader header;
  int32_t askYesNo = 0;
  int32_t transfer = 0;
  int32_t destroyDrow = 0;
  int32_t activateBeforeEntry = 1;
  TransferLocation transferLocation;

  // The Transfer Module's own keys.
  void read(Context& context, json::Cursor& details);
  void writeParticular(json::Writer& out) const;
  void references(ReferenceNotes& notes) const;
};

// A Teleporter keeps the picture of the event itself.
struct TeleporterEvent : TransferEvent {
  void read(Context& context, json::Cursor& details);
};

// Stairs ask with "text_ask" and have no second text.
struct StairsEvent : TransferEvent {
  void read(Context& context, json::Cursor& details);
};

}  // namespace morv::events
