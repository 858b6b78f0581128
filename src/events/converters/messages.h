// The events that show the party a text or play it sounds: Text Statement and Sounds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/context.h"
#include "events/converter.h"
#include "events/event_header.h"
#include "json/cursor.h"
#include "json/writer.h"

namespace morv::events {

struct TextStatementEvent {
  EventHeader header;
  int32_t waitForReturn = 0;
  int32_t highLightText = 0;
  int32_t forceBackup = 0;
  int32_t distance = 0;  // names::kDistance
  std::string sound;

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
};

struct SoundsEvent {
  EventHeader header;
  std::vector<std::string> sounds;

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
};

}  // namespace morv::events
