// The events that put a question, a chance, a rest, a sound or a text before the party: Question
// Yes No, Random, Remove NPC, Rest, Sounds and Text Statement, and "Tour", which has no conversion.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/context.h"
#include "events/converter.h"
#include "events/event_header.h"
#include "json/cursor.h"
#include "json/writer.h"

namespace morv::events {

struct QuestionYesNoEvent {
  EventHeader header;
  int32_t yesChainAction = 0;  // names::kPostChainAction
  int32_t noChainAction = 0;   // names::kPostChainAction
  uint32_t yesChain = 0;
  uint32_t noChain = 0;

  void read(Context& context, json::Cursor& details);
  void writeParticular(Context& context, json::Writer& out) const;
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

  void read(Context& context, json::Cursor& details);
  void writeParticular(Context& context, json::Writer& out) const;
};

struct RemoveNpcEvent {
  EventHeader header;
  int32_t distance = 0;  // names::kDistance
  std::string character;

  void read(Context& context, json::Cursor& details);
  void writeParticular(Context& context, json::Writer& out) const;
};

struct SoundsEvent {
  EventHeader header;
  std::vector<std::string> sounds;

  void read(Context& context, json::Cursor& details);
  void writeParticular(Context& context, json::Writer& out) const;
};

struct TextStatementEvent {
  EventHeader header;
  int32_t waitForReturn = 0;
  int32_t highLightText = 0;
  int32_t forceBackup = 0;
  int32_t distance = 0;  // names::kDistance
  std::string sound;

  void read(Context& context, json::Cursor& details);
  void writeParticular(Context& context, json::Writer& out) const;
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

// "Tour" has no conversion: the run stops before anything of the event is read.
void convertTour(Context& context, json::Cursor& event, json::Cursor& details, json::Writer& out,
                 EventType type);

}  // namespace morv::events
