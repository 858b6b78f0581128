/*
 * Reads the source members of four reward and harm events and writes them in the target format,
 * with read filling the struct that writeParticular later prints. Several target members are not
 * asked of the source: read gives them a fixed value or fills them from a member it has already
 * used. Names of actions, targets and distances are kept as indexes into the names tables and
 * become text again on writing. Only Give Treasure notes references, for its item slots.
 */
#include "events/converters/rewards.h"

#include <array>

#include "events/names.h"
#include "events/picture.h"
#include "events/treasure.h"

namespace morv::events {

namespace {

// The three indexes are found by text at compile time, so they stay right if the tables are
// reordered.
constexpr int32_t kSpellSave = names::indexOf(names::kSaveType, "Spell");
constexpr int32_t kActiveChar = names::indexOf(names::kAffects, "Active Char");
constexpr int32_t kChanceOnEach = names::indexOf(names::kAffects, "Chance on each Char");
constexpr std::array<names::Word, 1> kDamageTargetWords = {
    {{"percent chance per party member", kChanceOnEach}}};

}  // namespace

void GainExperienceEvent::read(json::Cursor& details) {
  details.integerIfPresent("experience_given", experience);
  // Only experience_given is read before this; absent keys after it are not reported.
  details.setQuiet();
  details.textOrEmpty("sound", sound);
  // Set and not read, so each gain is written with a chance of 100.
  chance = 100;
  details.enumerationOrZero("experience_given_to", names::kAffects, who);
  details.textIfPresent("picture", header.picture1.fileName);
}

void GainExperienceEvent::writeParticular(json::Writer& out) const {
  out.int32("experience", experience);
  // An event without a sound gets no "sound" member at all, not an empty one.
  out.textIfNotEmpty("sound", sound);
  out.int32("chance", chance);
  out.enumeration("who", who, names::kAffects);
}

// Resolves the picture by name through readPictureByName, where the other events in this file
// store only the file name.
void GiveTreasureEvent::read(json::Cursor& details) {
  readPictureByName(details, "picture", header.picture1);
  silentGiveToActiveChar = 0;
  readTreasure(details, money, items, true);
}

void GiveTreasureEvent::writeParticular(json::Writer& out) const {
  writeMoney(out, money);
  out.truth("silentGiveToActiveChar", silentGiveToActiveChar);
  writeItemList(out, "items", items);
}

void DamageEvent::read(json::Cursor& details) {
  details.integerIfPresent("num_attacks", numberOfAttacks);
  // This key is read twice: a value of 40 gives chancePerAttack 40 and, further down, saveBonus
  // 40.
  details.integerIfPresent("percent_chance_per_party_member", chancePerAttack);
  details.integerIfPresent("num_dice", diceNumber);
  details.integerIfPresent("num_dice_sides", diceSides);
  details.integerIfPresent("dmg_bonus_per_attack", diceBonus);
  // The design tool keeps no save bonus of its own: the chance per party member stands for it.
  details.integerIfPresent("percent_chance_per_party_member", saveBonus);
  details.integerIfPresent("attack_THAC0", attackTHAC0);
  details.enumerationOrZero("save_vs", names::kSaveResult, eventSave);
  spellSave = kSpellSave;
  // Only "percent chance per party member" selects Chance on each Char; otherwise the fallback is
  // Active Char.
  affects = details.compared("target", kDamageTargetWords, kActiveChar, "Cannont determine damage target");
  details.enumerationOrZero("picture_distance", names::kDistance, distance);
  details.textIfPresent("picture", header.picture1.fileName);
}

void DamageEvent::writeParticular(json::Writer& out) const {
  out.int32("numberOfAttacks", numberOfAttacks);
  out.int32("chancePerAttack", chancePerAttack);
  // Three fields become one member: two six-sided dice with a bonus of 1 are passed as 2, 6, 1.
  out.dice("damageDice", diceNumber, diceSides, diceBonus);
  out.int32("saveBonus", saveBonus);
  out.int32("attackTHAC0", attackTHAC0);
  out.enumeration("eventSave", eventSave, names::kSaveResult);
  out.enumeration("spellSave", spellSave, names::kSaveType);
  out.enumeration("affects", affects, names::kAffects);
  out.enumeration("distance", distance, names::kDistance);
}

void HealPartyEvent::read(json::Cursor& details) {
  // The three flags are read before the cursor goes quiet, the two nested objects after it.
  healHP = details.lenientFlag("healHP");
  healDrain = details.lenientFlag("healDrain");
  healCurse = details.lenientFlag("healCurse");
  details.setQuiet();
  // leave belongs inside the branch, because it must undo a successful enterObject and nothing
  // else. When the object is absent, who and chance keep their defaults.
  if (details.enterObject("affects")) {
    details.enumerationOrZero("who", names::kAffects, who);
    details.integerIfPresent("chance", chance);
    details.leave();
  }
  if (details.enterObject("adjustment")) {
    details.integerIfPresent("HP", HP);
    details.enumerationOrZero("adjustHP", names::kHealAdjust, adjustHP);
    details.leave();
  }
}

// Writes "affects" and "adjustment" even if the source had neither, then with the default values.
void HealPartyEvent::writeParticular(json::Writer& out) const {
  out.truth("healHP", healHP);
  out.truth("healDrain", healDrain);
  out.truth("healCurse", healCurse);
  out.compactObject("affects", [&] {
    out.enumeration("who", who, names::kAffects);
    out.uint8("chance", chance);
  });
  out.compactObject("adjustment", [&] {
    out.int32("HP", HP);
    out.enumeration("adjustHP", adjustHP, names::kHealAdjust);
  });
}

void GiveTreasureEvent::references(ReferenceNotes& notes) const {
  // Notes the source keys slot by slot and does not consult the items already read. The slots
  // count from 1.
  for (size_t n = 1; n <= kTreasureSlots; ++n) notes.itemNamedBy(numberedKey("item_", n));
}

}  // namespace morv::events
