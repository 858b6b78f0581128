// The events that bring characters and story into a level: Add NPC, Remove NPC, NPC Says, Journal
// and Camp.
#pragma once

#include <cstdint>
#include <string>

#include "core/context.h"
#include "events/converter.h"
#include "events/event_header.h"
#include "json/cursor.h"
#include "json/writer.h"

namespace morv::events {

struct AddNpcEvent {
  EventHeader header;
  int32_t distance = 0;  // names::kDistance
  std::string character;
  int32_t HitPointModification = 0;
  int32_t UseOriginal = 0;

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
};

struct RemoveNpcEvent {
  EventHeader header;
  int32_t distance = 0;  // names::kDistance
  std::string character;

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
};

struct NpcSaysEvent {
  EventHeader header;
  std::string characterID;
  int32_t distance = 0;  // names::kDistance
  std::string sound;
  int32_t mustHitReturn = 0;
  int32_t highlight = 0;

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
};

struct JournalEvent {
  EventHeader header;
  int32_t journalEntry = 0;

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
};

// Also the inn of a small town, written from a record that was never read.
struct CampEvent {
  EventHeader header;
  int32_t forceExit = 0;

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
};

}  // namespace morv::events
