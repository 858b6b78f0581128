// The events that steer a level rather than show the party anything: Chain, Random, which chains to
// one of several events by chance, Rest, which only sets the level's resting, and Null, which has
// no conversion.
#pragma once

#include <array>
#include <cstdint>

#include "core/context.h"
#include "events/converter.h"
#include "events/event_header.h"
#include "events/references.h"
#include "json/cursor.h"
#include "json/writer.h"

namespace morv::events {

struct ChainEvent {
  EventHeader header;
  uint32_t chain = 0;

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
  void references(ReferenceNotes& notes) const;
};

// One of the events a random event may chain to, and its chance; a slot with either 0 is unused.
struct PossibleChain {
  uint32_t chain = 0;
  uint8_t chance = 0;
};

inline constexpr size_t kPossibleChains = 13;

struct RandomEvent {
  EventHeader header;
  std::array<PossibleChain, kPossibleChains> possibleChains;

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
  void references(ReferenceNotes& notes) const;
};

// A rest event is no target event of its own: it writes only its settings.
struct RestSettings {
  int32_t allowResting = 0;
  uint32_t restEvent = 0;
  int32_t chance = 0;
  int32_t everyMin = 0;
  int32_t prevMinChecked = 0;
};

// Writes the member "restEvent" and nothing else: no "general", no "particular".
void convertRest(Context& context, json::Cursor& event, json::Cursor& details, json::Writer& out,
                 EventType type);

// "Null" has no conversion: the run stops before anything of the event is read.
void convertNull(Context& context, json::Cursor& event, json::Cursor& details, json::Writer& out,
                 EventType type);

}  // namespace morv::events
