#include "events/converters/rewards.h"

#include <array>

#include "events/converters/combat.h"
#include "events/names.h"
#include "events/picture.h"

namespace morv::events {

namespace {

constexpr int32_t kSpellSave = 3;     // names::kSaveType: "Spell"
constexpr int32_t kActiveChar = 2;    // names::kAffects
constexpr int32_t kChanceOnEach = 4;  // names::kAffects
constexpr std::array<names::Word, 1> kDamageTargetWords = {
    {{"percent chance per party member", kChanceOnEach}}};

}  // namespace

void GainExperienceEvent::read(Context& /*context*/, json::Cursor& details) {
  details.integerInto("experience_given", experience);
  details.setQuiet();
  details.textInto("sound", sound);
  chance = 100;
  details.enumeration("experience_given_to", names::kAffects, who);
  details.textIfPresent("picture", header.picture1.fileName);
}

void GainExperienceEvent::writeParticular(Context& /*context*/, json::Writer& out) const {
  out.int32("experience", experience);
  out.textIfNotEmpty("sound", sound);
  out.int32("chance", chance);
  out.enumeration("who", who, names::kAffects);
}

void GiveTreasureEvent::read(Context& /*context*/, json::Cursor& details) {
  readPictureByName(details, "picture", header.picture1);
  silentGiveToActiveChar = 0;
  readTreasure(details, money, items, true);
}

void GiveTreasureEvent::writeParticular(Context& /*context*/, json::Writer& out) const {
  writeMoney(out, money);
  out.truth("silentGiveToActiveChar", silentGiveToActiveChar);
  writeItemList(out, "items", items);
}

void DamageEvent::read(Context& /*context*/, json::Cursor& details) {
  details.integerInto("num_attacks", numberOfAttacks);
  details.integerInto("percent_chance_per_party_member", chancePerAttack);
  details.integerInto("num_dice", diceNumber);
  details.integerInto("num_dice_sides", diceSides);
  details.integerInto("dmg_bonus_per_attack", diceBonus);
  // The design tool keeps no save bonus of its own: the chance per party member stands for it.
  details.integerInto("percent_chance_per_party_member", saveBonus);
  details.integerInto("attack_THAC0", attackTHAC0);
  details.enumeration("save_vs", names::kSaveResult, eventSave);
  spellSave = kSpellSave;
  affects = details.compared("target", kDamageTargetWords, kActiveChar, "Cannont determine damage target");
  details.enumeration("picture_distance", names::kDistance, distance);
  details.textIfPresent("picture", header.picture1.fileName);
}

void DamageEvent::writeParticular(Context& /*context*/, json::Writer& out) const {
  out.int32("numberOfAttacks", numberOfAttacks);
  out.int32("chancePerAttack", chancePerAttack);
  out.dice("damageDice", diceNumber, diceSides, diceBonus);
  out.int32("saveBonus", saveBonus);
  out.int32("attackTHAC0", attackTHAC0);
  out.enumeration("eventSave", eventSave, names::kSaveResult);
  out.enumeration("spellSave", spellSave, names::kSaveType);
  out.enumeration("affects", affects, names::kAffects);
  out.enumeration("distance", distance, names::kDistance);
}

void HealPartyEvent::read(Context& /*context*/, json::Cursor& details) {
  healHP = details.lenientFlag("healHP");
  healDrain = details.lenientFlag("healDrain");
  healCurse = details.lenientFlag("healCurse");
  details.setQuiet();
  if (details.enterObject("affects")) {
    details.enumeration("who", names::kAffects, who);
    details.integerInto("chance", chance);
    details.leave();
  }
  if (details.enterObject("adjustment")) {
    details.integerInto("HP", HP);
    details.enumeration("adjustHP", names::kHealAdjust, adjustHP);
    details.leave();
  }
}

void HealPartyEvent::writeParticular(Context& /*context*/, json::Writer& out) const {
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

}  // namespace morv::events
