// The events that reward or hurt the party: Gain Experience, Give Treasure, Damage and Heal Party.
#pragma once

#include <cstdint>
#include <string>

#include "core/context.h"
#include "events/converter.h"
#include "events/event_header.h"
#include "events/item_list.h"
#include "events/money.h"
#include "events/references.h"
#include "json/cursor.h"
#include "json/writer.h"

namespace morv::events {

// Of these fields, read takes experience, sound and who from the source; chance stays at 100.
struct GainExperienceEvent {
  EventHeader header;
  int32_t experience = 0;
  std::string sound;
  int32_t chance = 100;
  int32_t who = 0;  // names::kAffects

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
};

struct GiveTreasureEvent {
  EventHeader header;
  MoneyData money;
  // Set to 0 by read and still written, so the output has it as false.
  int32_t silentGiveToActiveChar = 0;
  ItemList items;

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
  void references(ReferenceNotes& notes) const;
};

// The defaults are what remains of a number whose key is absent.
struct DamageEvent {
  EventHeader header;
  int32_t numberOfAttacks = 0;
  int32_t chancePerAttack = 0;
  int32_t diceNumber = 0;
  int32_t diceSides = 0;
  int32_t diceBonus = 0;
  // Filled from the same source member as chancePerAttack, so after reading a present value the
  // two are equal.
  int32_t saveBonus = 0;
  int32_t attackTHAC0 = 0;
  int32_t eventSave = 0;  // names::kSaveResult
  // The literal has to agree with the table by hand, but it lasts only until read stores the index
  // looked up by name.
  int32_t spellSave = 3;  // names::kSaveType: "Spell"
  int32_t affects = 0;    // names::kAffects
  int32_t distance = 0;   // names::kDistance

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
};

// The flags say what is healed; who and chance come from the nested "affects", HP and adjustHP
// from "adjustment".
struct HealPartyEvent {
  EventHeader header;
  int32_t healHP = 0;
  int32_t healDrain = 0;
  int32_t healCurse = 0;
  int32_t who = 0;  // names::kAffects
  // One byte wide and written as such, so it holds 0 to 255.
  uint8_t chance = 0;
  int32_t HP = 0;
  uint8_t adjustHP = 0;  // names::kHealAdjust

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
};

}  // namespace morv::events
