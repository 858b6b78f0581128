// EventHeader: the common part of every converted event (its type, id, place on the map, trigger
// conditions, pictures, texts, chain links and timer), read from the source event and written as
// the event's "general" object with "control" inside it.
#pragma once

#include <cstdint>
#include <string>

#include "core/context.h"
#include "events/names.h"
#include "events/picture.h"
#include "json/cursor.h"
#include "json/writer.h"

namespace morv::events {

// Codes of names::kEventTrigger that the header's reader and writer treat specially.
enum EventTriggerCode : int32_t {
  kTriggerAlways = 0,
  kTriggerHasItem = 1,
  kTriggerNotHaveItem = 2,
  kTriggerRandomChance = 5,
  kTriggerFacingOnArrival = 8,
  kTriggerQuestComplete = 9,
  kTriggerQuestFailed = 10,
  kTriggerQuestInProgress = 11,
  kTriggerClassInParty = 16,
  kTriggerRaceInParty = 18,
  kTriggerRaceNotInParty = 19,
  kTriggerGenderInParty = 22,
  kTriggerGenderNotInParty = 23,
  kTriggerPartyAtXY = 29,
};

// Codes of names::kChainTrigger.
enum ChainTriggerCode : int32_t {
  kChainAlways = 0,
  kChainIfHappens = 1,
  kChainIfNotHappens = 2,
};

// When an event fires.
struct EventControl {
  int32_t onceOnly = 0;
  int32_t chainTrigger = kChainAlways;    // names::kChainTrigger
  int32_t eventTrigger = kTriggerAlways;  // names::kEventTrigger
  int32_t facing = 0;                     // names::kFacingSide
  std::string race;
  std::string characterClass;
  std::string baseclass;
  int32_t gender = 0;  // names::kGender
  std::string item;
  int32_t quest = -1;  // negative: none
  int32_t chance = 100;
  int32_t specialItem = -1;  // negative: none
  int32_t specialKey = -1;   // negative: none
  std::string character;
  int32_t partyX = -1;
  int32_t partyY = -1;
  std::string spell;
  uint32_t spellClass = 0;
  uint32_t spellLevel = 0;
  std::string script;
  int32_t scriptByteCoded = 0;
};

struct EventHeader {
  int32_t line = 0;  // source line of the event object's opening brace
  EventType type = EventType::kNoEvent;
  int32_t id = 0;
  int32_t x = -1;  // where the event sits on the map; -1 when on no cell
  int32_t y = -1;
  EventControl control;
  PictureData picture1;
  PictureData picture2;
  std::string text;
  std::string text2;
  std::string text3;
  uint32_t chainHappen = 0;  // event ids
  uint32_t chainNotHappen = 0;
  int64_t timer = 0;
};

// Reads the header of the source event `event` (a quiet cursor inside the event object) with the
// converter's event type. The place comes from context.level.eventPlaces.
void readEventHeader(Context& context, json::Cursor& event, EventType type, EventHeader& header);

// The trigger conditions of the source event; reports unknown triggers and facing texts.
void readEventControl(json::Cursor& event, EventControl& control);

// Writes the member "general" (with "control" inside).
void writeGeneral(Context& context, json::Writer& out, const EventHeader& header);

// Writes the member "control": each member only under its condition, "facing" always.
void writeControl(json::Writer& out, const EventControl& control);

}  // namespace morv::events
