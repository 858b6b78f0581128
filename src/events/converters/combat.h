// The fighting events of a level: Combat (also for "Pick One Combat"), Combat Treasure, Encounter and
// the lone monster ("Monster"), with the monster entry that a combat's "monsters" list holds.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/context.h"
#include "events/converter.h"
#include "events/event_header.h"
#include "events/item_list.h"
#include "events/money.h"
#include "events/references.h"
#include "json/cursor.h"
#include "json/writer.h"

namespace morv::events {

// A monster, its number and what it carries. `type` is a code of the monster type names (1
// "CHARACTER", 2 "NPC", 3 "MONSTER", 127 "FAKE CHARACTER_TYPE", 128 "IN_PARTY"); any other code is
// written "UNKNOWN".
struct MonsterEntry {
  int32_t fixedNumberOfMonsters = 0;
  int32_t number = 0;
  int32_t diceSides = 0;
  int32_t diceNumber = 0;
  int32_t diceBonus = 0;
  std::string name;
  int32_t type = 0;
  int32_t friendly = 0;
  int32_t moraleAdjustment = 0;
  MoneyData money;
  ItemList possessions;
};

// Reads a monster written in the target's own keys from the object the cursor is in; makes the
// cursor quiet first.
void readMonsterEntry(const Context& context, json::Cursor& cursor, MonsterEntry& monster);

// Writes the monster as an object under `key` (Key::none() for an element of an array).
void writeMonsterEntry(json::Writer& out, json::Key key, const MonsterEntry& monster);

struct CombatSounds {
  std::vector<std::string> backgroundSounds;
  std::vector<std::string> nightSounds;
  int32_t useNightMusic = 0;
  int32_t startTime = 0;
  int32_t endTime = 0;
};

void writeCombatSounds(json::Writer& out, const CombatSounds& sounds);

struct CombatEvent {
  EventHeader header;
  std::string deathSound;
  std::string moveSound;
  std::string turnUdeadSound;
  int32_t distance = 0;   // names::kDistance
  int32_t direction = 0;  // names::kFacingSide
  int32_t surprise = 0;   // names::kSurprise
  int32_t autoApproach = 0;
  int32_t outdoors = 0;
  int32_t monsterTreasure = 0;
  int32_t partyNeverDies = 0;
  int32_t noMagic = 0;
  int32_t noExperience = 0;
  int32_t randomMonster = 0;
  int32_t monsterMorale = 0;
  int32_t turnModifier = 0;  // names::kTurnDifficulty
  CombatSounds sounds;
  std::vector<MonsterEntry> monsters;

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
  void references(ReferenceNotes& notes) const;
};

struct CombatTreasureEvent {
  EventHeader header;
  MoneyData money;
  ItemList items;

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
  void references(ReferenceNotes& notes) const;
};

struct EncounterButton {
  std::string label;
  int32_t present = 0;
  int32_t allowedUpClose = 0;
  int32_t onlyUpClose = 0;
  int32_t optionResult = 0;  // names::kEncounterResult
  uint32_t chain = 0;
};

struct EncounterEvent {
  EventHeader header;
  int32_t distance = 0;  // names::kDistance
  int32_t monsterSpeed = 0;
  int32_t zeroRangeResult = 0;  // names::kEncounterResult
  uint32_t combatChain = 0;
  uint32_t talkChain = 0;
  uint32_t escapeChain = 0;
  std::array<EncounterButton, 5> buttons;

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
  void references(ReferenceNotes& notes) const;
};

// "Monster": no header and no "general"; the monster is read from the event's own "details" and
// written as the member "monster" of the event's object.
void convertMonster(Context& context, json::Cursor& event, json::Cursor& details, json::Writer& out,
                    EventType type);

}  // namespace morv::events
