/*
 * Turns the fights of a level into target events. Combat, combat treasure and encounter records
 * take the path of convert: read fills the record from "details", references names what must exist
 * in the design, and writeParticular writes the target object. The lone monster has no header, so
 * convertMonster runs the same three steps itself. Reading maps the design's words to numbers
 * through the tables below, and writing turns most of those numbers back into words through the
 * names tables, so the numbers on both sides have to agree.
 */
#include "events/converters/combat.h"

#include <array>
#include <string_view>

#include "core/text.h"
#include "events/names.h"
#include "events/picture.h"
#include "events/treasure.h"

namespace morv::events {

namespace {

// The facing of every combat that is read, since read takes no direction from "details". Looking
// it up by name at compile time keeps it right if the order of names::kFacingSide changes.
constexpr int32_t kInFrontOf = names::indexOf(names::kFacingSide, "In Front Of");
// How many groups of "monster_<n>_" keys are looked up, with n from 1 to 6.
constexpr int32_t kMonsterSlots = 6;
// Marks a slot without a monster. It is compared exactly, so a name has to be in upper case before
// the test.
constexpr std::string_view kNoMonster = "NONE";

// The codes have gaps (1 to 3, then 127 and 128), so a type is found by its value and never by its
// position. The table serves both directions: words to codes in readMonsterEntry, codes to words
// in monsterTypeName.
constexpr std::array<names::Word, 5> kMonsterTypes = {{
    {"CHARACTER", 1},
    {"NPC", 2},
    {"MONSTER", 3},
    {"FAKE CHARACTER_TYPE", 127},
    {"IN_PARTY", 128},
}};

// The design tool's words for the combat settings, compared in their own letter case.
constexpr std::array<names::Word, 2> kStartDistanceWords = {{{"nearby", 1}, {"far away", 2}}};
// The values are positions in names::kSurprise, which writes them. "neither" is 0, the same value
// that read passes as its fallback.
constexpr std::array<names::Word, 3> kSurpriseWords = {{{"neither", 0}, {"party", 1}, {"monster", 2}}};
constexpr std::array<names::Word, 2> kLocationWords = {{{"indoors", 0}, {"outdoors", 1}}};
// The words begin at 1, which leaves 0 for the fallback that read passes to compared.
constexpr std::array<names::Word, 3> kTurnModifierWords = {
    {{"hard", 1}, {"difficult", 2}, {"impossible", 3}}};

// The values are positions in names::kEncounterResult, through which a button's result is written:
// "talk chain" is stored as 5 and goes out as that table's word for 5.
constexpr std::array<names::Word, 7> kButtonActionWords = {{
    {"no effect", 0},
    {"decrease range", 1},
    {"combat - no surprise", 2},
    {"combat - party surprised if slow party", 3},
    {"combat - monsters surprised if fast party", 4},
    {"talk chain", 5},
    {"escape if fast party else combat", 6},
}};

// Searches by value: 127 gives "FAKE CHARACTER_TYPE", while 0, the default of an entry whose type
// was never set, gives "UNKNOWN".
std::string_view monsterTypeName(int32_t type) {
  for (const names::Word& word : kMonsterTypes) {
    if (word.value == type) return word.text;
  }
  return "UNKNOWN";
}

// The list is an object that repeats the member "sound", not an array. The order of the sounds is
// kept, and an empty list still writes an empty object.
void writeSoundList(json::Writer& out, json::Key key, const std::vector<std::string>& sounds) {
  out.openObject(key);
  for (const std::string& sound : sounds) out.text("sound", sound);
  out.closeObject();
}

}  // namespace

// Fills an entry the caller has just made: the members read with an "IfPresent" call rely on the
// defaults already in it. The name keeps its letter case here, unlike in CombatEvent::read.
void readMonsterEntry(const Context& context, json::Cursor& cursor, MonsterEntry& monster) {
  cursor.setQuiet();
  monster.number = cursor.integer("number");
  monster.type = cursor.compared("type", kMonsterTypes, 0);
  cursor.textIfPresent("name", monster.name);
  monster.friendly = cursor.strictFlag("friendly");
  cursor.integerIfPresent("moraleAdjustment", monster.moraleAdjustment);
  monster.diceSides = cursor.integer("diceSides");
  monster.diceNumber = cursor.integer("diceNumber");
  monster.diceBonus = cursor.integer("diceBonus");
  monster.fixedNumberOfMonsters = cursor.strictFlag("fixedNumberOfMonsters") == 0 ? 1 : 0;
  readMoney(cursor, monster.money);
  readItemList(context, cursor, "possessions", monster.possessions);
}

// A number or a die value of 0 is left out, but a morale adjustment of 0 is written.
void writeMonsterEntry(json::Writer& out, json::Key key, const MonsterEntry& monster) {
  out.openObject(key);
  if (monster.number != 0) out.int32("number", monster.number);
  out.text("type", monsterTypeName(monster.type));
  out.text("name", monster.name);
  out.truth("friendly", monster.friendly);
  out.int32("moraleAdjustment", monster.moraleAdjustment);
  if (monster.diceSides != 0) out.int32("diceSides", monster.diceSides);
  if (monster.diceNumber != 0) out.int32("diceNumber", monster.diceNumber);
  if (monster.diceBonus != 0) out.int32("diceBonus", monster.diceBonus);
  out.truth("fixedNumberOfMonsters", monster.fixedNumberOfMonsters);
  writeMoney(out, monster.money);
  writeItemList(out, "possessions", monster.possessions);
  out.closeObject();
}

// CombatEvent::read fills none of these fields, so a converted combat carries two empty lists and
// the default times.
void writeCombatSounds(json::Writer& out, const CombatSounds& sounds) {
  out.openObject("sounds");
  writeSoundList(out, "backgroundSounds", sounds.backgroundSounds);
  writeSoundList(out, "nightSounds", sounds.nightSounds);
  out.truth("useNightMusic", sounds.useNightMusic);
  out.int32("startTime", sounds.startTime);
  out.int32("endTime", sounds.endTime);
  out.closeObject();
}

// Runs after the event header has been read, so the text and picture set here go into a header
// that is already filled, and "general" is written from it afterwards.
void CombatEvent::read(json::Cursor& details) {
  details.setQuiet();
  details.textOrEmpty("deathSound", deathSound);
  details.textOrEmpty("moveSound", moveSound);
  details.textOrEmpty("turnUdeadSound", turnUdeadSound);
  details.textOrEmpty("text", header.text);
  distance = details.compared("start_distance", kStartDistanceWords, 0);
  direction = kInFrontOf;
  surprise = details.compared("surprise", kSurpriseWords, 0);
  autoApproach = details.lenientFlag("auto_approach");
  outdoors = details.compared("location", kLocationWords, 0);
  // The source flag says the opposite of the field: "no_treasure_from_monsters" set gives 0, not
  // set gives 1.
  monsterTreasure = details.lenientFlag("no_treasure_from_monsters") == 0 ? 1 : 0;
  partyNeverDies = details.lenientFlag("party_never_dies");
  noMagic = details.lenientFlag("magic_disabled");
  details.integerIfPresent("monster_morale_modifier_pcnt", monsterMorale);
  turnModifier = details.compared("turn_modifier", kTurnModifierWords, 0);
  randomMonster = 0;
  noExperience = 0;
  // Each of the six slots adds an entry, used or not, so monsters[2] belongs to "monster_3_type".
  // CombatEvent::references rebuilds the keys from these positions; leaving out unused slots here
  // would make it name the wrong key.
  for (int32_t n = 1; n <= kMonsterSlots; ++n) {
    MonsterEntry& monster = monsters.emplace_back();
    // Upper case lets "none" and "None" match kNoMonster in the later tests.
    monster.name = upperCase(details.text(numberedKey("monster_", n, "_type")));
    details.integerIfPresent(numberedKey("monster_", n, "_friendly"), monster.friendly);
    details.integerIfPresent(numberedKey("monster_", n, "_count"), monster.number);
    // The count is taken as it stands: the dice fields stay 0, and writeMonsterEntry then leaves
    // them out.
    monster.fixedNumberOfMonsters = 1;
  }
  readPictureByName(details, "picture", header.picture1);
}

void CombatEvent::writeParticular(json::Writer& out) const {
  out.textIfNotEmpty("deathSound", deathSound);
  out.textIfNotEmpty("moveSound", moveSound);
  out.textIfNotEmpty("turnUdeadSound", turnUdeadSound);
  out.enumeration("distance", distance, names::kDistance);
  out.enumeration("direction", direction, names::kFacingSide);
  out.enumeration("surprise", surprise, names::kSurprise);
  out.truth("autoApproach", autoApproach);
  out.truth("outdoors", outdoors);
  out.truth("monsterTreasure", monsterTreasure);
  out.truth("partyNeverDies", partyNeverDies);
  out.truth("noMagic", noMagic);
  out.int32("monsterMorale", monsterMorale);
  out.enumeration("turnModifier", turnModifier, names::kTurnDifficulty);
  out.truth("randomMonster", randomMonster);
  // The field holds the negative, so the 0 set by read is written as true.
  out.truth("partyGainsExp", noExperience == 0);
  writeCombatSounds(out, sounds);
  // Without entries the member "monsters" is missing altogether. A combat that was read always has
  // six entries, so one with only unused slots writes an empty array instead. A new member has to
  // be written above this return.
  if (monsters.empty()) return;
  out.openArray("monsters");
  for (const MonsterEntry& monster : monsters) {
    // Unused slots are dropped only on writing, so the record keeps the slot positions that
    // references needs.
    if (monster.name == kNoMonster) continue;
    writeMonsterEntry(out, json::Key::none(), monster);
  }
  out.closeArray();
}

void CombatTreasureEvent::read(json::Cursor& details) {
  readTreasure(details, money, items, false);
}

void CombatTreasureEvent::writeParticular(json::Writer& out) const {
  writeMoney(out, money);
  writeItemList(out, "items", items);
}

void EncounterEvent::read(json::Cursor& details) {
  details.enumerationOrZero("picture_distance", names::kDistance, distance);
  details.integerIfPresent("monster_speed", monsterSpeed);
  details.enumerationOrZero("action_if_range_zero", names::kEncounterResult, zeroRangeResult);
  details.integerIfPresent("combat_event", combatChain);
  details.integerIfPresent("talk_event", talkChain);
  details.integerIfPresent("escape_event", escapeChain);
  // Keys count from 1 and the array from 0: "button_3_action" fills buttons[2]. The number of keys
  // follows the size of the array.
  for (int32_t n = 1; n <= static_cast<int32_t>(buttons.size()); ++n) {
    EncounterButton& button = buttons[static_cast<size_t>(n - 1)];
    button.optionResult = details.compared(numberedKey("button_", n, "_action"), kButtonActionWords, 0);
    button.present = details.lenientFlag(numberedKey("button_", n, "_present"));
    button.allowedUpClose = details.lenientFlag(numberedKey("button_", n, "_allow_close"));
    button.onlyUpClose = details.lenientFlag(numberedKey("button_", n, "_allow_only_close"));
    details.textIfPresent(numberedKey("button_", n, "_label"), button.label);
    // No key gives a button an event of its own; the event's chains are the three members read
    // above.
    button.chain = 0;
  }
}

void EncounterEvent::writeParticular(json::Writer& out) const {
  out.enumeration("distance", distance, names::kDistance);
  out.int32("monsterSpeed", monsterSpeed);
  // Written as the number itself, while a button's result, from the same names table, is written
  // as a word.
  out.int32("zeroRangeResult", zeroRangeResult);
  out.uint32("combatChain", combatChain);
  out.uint32("talkChain", talkChain);
  out.uint32("escapeChain", escapeChain);
  out.openArray("encounterButtons");
  for (const EncounterButton& button : buttons) {
    // Buttons that are not present take no place in the array: with only buttons 1 and 3 present,
    // button 3 is the second element.
    if (button.present == 0) continue;
    out.openElement();
    out.text("label", button.label);
    out.truth("present", button.present);
    out.truth("allowedUpClose", button.allowedUpClose);
    out.enumeration("optionResult", button.optionResult, names::kEncounterResult);
    out.uint32("chain", button.chain);
    out.truth("onlyUpClose", button.onlyUpClose);
    out.closeObject();
  }
  out.closeArray();
}

// Writes straight into the event object the caller has open. The references are noted from the
// entry once it is read, as convert does for a record.
void convertMonster(Context& context, json::Cursor& event, json::Cursor& details, json::Writer& out,
                    EventType /*type*/) {
  MonsterEntry monster;
  readMonsterEntry(context, details, monster);
  ReferenceNotes notes(context, event, details);
  notes.monster("name", monster.name);
  notes.items("possessions", monster.possessions);
  writeMonsterEntry(out, "monster", monster);
}

// Names each monster by the source key it came from, which depends on read having kept one entry
// for each slot.
void CombatEvent::references(ReferenceNotes& notes) const {
  for (size_t n = 1; n <= monsters.size(); ++n) {
    if (monsters[n - 1].name != kNoMonster)
      notes.monster(numberedKey("monster_", n, "_type"), monsters[n - 1].name);
  }
}

// Passes only the keys "item_1" up to kTreasureSlots, not the items of the record; the notes were
// built with the details cursor.
void CombatTreasureEvent::references(ReferenceNotes& notes) const {
  for (size_t n = 1; n <= kTreasureSlots; ++n) notes.itemNamedBy(numberedKey("item_", n));
}

// The keys are the ones read uses, so a note points at the member of the source event.
void EncounterEvent::references(ReferenceNotes& notes) const {
  notes.chain("combat_event", combatChain);
  notes.chain("talk_event", talkChain);
  notes.chain("escape_event", escapeChain);
}

}  // namespace morv::events
