#include "textdb/items.h"

#include <iterator>
#include <limits>
#include <set>
#include <string_view>
#include <unordered_map>

#include "core/text.h"
#include "json/names.h"
#include "textdb/database.h"

namespace morv::textdb {

namespace {

constexpr DatabaseFile kItemsFile = {"items.txt", "// Item database file",
                                     "// The line above **must** be the first line of the items file!!!",
                                     "Internal error in items.  f not null"};

// Packed six-character names of the "ready_slot" texts that the design tool exports.
constexpr uint32_t kWeaponHandCode = 2728056353u;  // "WEAPON"
constexpr uint32_t kNoSlotCode = 1135722903u;      // "CANNOT"

constexpr std::string_view kReadySlotNames[12] = {"WEAPON", "SHIELD", "ARMOR", "HANDS",  "HEAD",   "WAIST",
                                                  "ROBE",   "CLOAK",  "FEET",  "FINGER", "QUIVER", "CANNOT"};

struct WeaponType {
  std::string_view name;
  int32_t code;
};

constexpr WeaponType kWeaponTypes[] = {{"not weapon", 0},
                                       {"hand held blunt", 1},
                                       {"hand held cutting", 2},
                                       {"hand held or thrown", 3},
                                       {"sling", 4},
                                       {"bow", 5},
                                       {"crossbow", 6},
                                       {"thrown only", 7},
                                       {"ammo", 8},
                                       {"SpellCaster", 9},
                                       {"", 0}};

constexpr int32_t kHandThrownCode = 3;

// The source texts of "ready_slot" and "weapon_type" the conversion knows; the report names any
// other text.
constexpr names::Word kReadySlots[] = {{"weapon_hand", static_cast<int32_t>(kWeaponHandCode)},
                                       {"none", static_cast<int32_t>(kNoSlotCode)}};
constexpr names::Word kSourceWeaponTypes[] = {{"hand_thrown", kHandThrownCode}};

// The usable-class members and the class each gives; the paladin/ranger member is read twice.
struct UsableClass {
  std::string_view member;
  std::string_view className;
};

constexpr UsableClass kUsableClasses[] = {{"useable_cleric", "cleric"},
                                          {"useable_fighter", "fighter"},
                                          {"useable_knight", "knight"},
                                          {"useable_magic_user", "magic user"},
                                          {"useable_paladin_ranger", "ranger"},
                                          {"useable_paladin_ranger", "paladin"},
                                          {"useable_thief", "thief"}};

struct Dice {
  int32_t sides = 99;
  int32_t dice = 99;
  int32_t bonus = 99;
};

// What an item's entry takes from the design; every text is a view of the design's bytes (it
// outlives the records) or of a constant. Kept small: a large design holds hundreds of thousands of
// these at once, until the names are settled.
struct ItemRecord {
  std::string_view id;
  std::string_view identifiedName;
  std::string_view specialAbility;
  double rateOfFire = 1.0;
  int32_t sourceLine = 0;
  int32_t cost = 0;
  int32_t encumbrance = 0;
  int32_t bundleQuantity = 1;
  int32_t charges = 0;
  uint32_t readiedLocation = kWeaponHandCode;
  int32_t handsToCarry = 1;
  Dice small;
  Dice large;
  int32_t acBase = 0;
  int32_t acBonus = 0;
  int32_t weaponType = 0;
  int32_t combatRange = 0;
  uint8_t usableClasses = 0;  // bit i: kUsableClasses[i] may use the item
  bool cursed = false;
  bool canHalveJoin = false;
};

// What every converted item gets alike.
constexpr std::string_view kNoAsset = "none";
constexpr int32_t kAttackBonus = 0;
constexpr int32_t kExperience = 0;
constexpr bool kNonLethal = true;
constexpr int32_t kExamineEventId = 0;
constexpr std::string_view kExamineLabel = "NOTIMPLEMENTED";
constexpr std::string_view kRechargeRate = "never";

// Every absent member is reported with the line of the item's opening brace.
ItemRecord readItem(json::Cursor& item) {
  ItemRecord record;
  item.enterElement();
  record.sourceLine = item.elementLine();

  item.text("name");  // read for its report when absent
  record.identifiedName = item.text("identified_name");
  record.id = item.text("id");

  record.cost = item.integer("price_platinum");
  record.handsToCarry = item.integer("hands_needed");
  record.cursed = item.truth("cursed");
  record.charges = item.integer("num_charges");
  record.acBase = item.integer("protection_base");
  record.acBonus = item.integer("protection_bonus");
  record.combatRange = item.integer("range");
  record.rateOfFire = item.floating("rate");
  record.specialAbility = item.text("special_ability");

  item.integerIfPresent("vs_large_numSides", record.large.sides);
  item.integerIfPresent("vs_large_numDice", record.large.dice);
  item.integerIfPresent("vs_large_bonus", record.large.bonus);
  item.integerIfPresent("vs_small_numSides", record.small.sides);
  item.integerIfPresent("vs_small_numDice", record.small.dice);
  item.integerIfPresent("vs_small_bonus", record.small.bonus);
  item.integerIfPresent("encumbrance_coins", record.encumbrance);

  const std::string_view readySlot = item.text("ready_slot");
  if (const names::Word* slot = names::matchWord(readySlot, kReadySlots)) {
    record.readiedLocation = static_cast<uint32_t>(slot->value);
  } else {
    item.report(cat("Cannot determine readied location of ", readySlot));
  }

  const std::string_view weaponType = item.text("weapon_type");
  if (const names::Word* type = names::matchWord(weaponType, kSourceWeaponTypes)) {
    record.weaponType = type->value;
  } else {
    item.report(cat("Cannot determine weapon type of \"", weaponType, "\""));
  }

  for (size_t i = 0; i < std::size(kUsableClasses); ++i) {
    if (item.text(kUsableClasses[i].member) == "1") record.usableClasses |= static_cast<uint8_t>(1u << i);
  }

  const int32_t bundle = item.integer("bundle_quantity");
  record.bundleQuantity = bundle != 0 ? bundle : 1;
  record.canHalveJoin = bundle != 0;
  item.leave();
  return record;
}

// Cut toward zero. A rate with no 32-bit integer part (not a number, infinite, out of range)
// gives the smallest integer, as the engine's own conversion does, instead of undefined behaviour.
int32_t roundsPerRound(double rate) {
  if (!(rate > -2147483649.0 && rate < 2147483648.0)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(rate);
}

// "2d4-1": dice, sides and the bonus with its sign.
std::string diceText(const Dice& d) {
  return cat(num(d.dice), "d", num(d.sides), d.bonus >= 0 ? "+" : "", num(d.bonus));
}

std::string_view weaponTypeName(int32_t code) {
  for (const WeaponType& type : kWeaponTypes) {
    if (type.code == code) return type.name;
  }
  return "unknown";
}

std::string_view yesNo(bool value) {
  return value ? "yes" : "no";
}

void writeItem(const ItemRecord& r, std::string_view outputName, Database& db) {
  db.raw(cat("// jsonLineNumber = ", num(r.sourceLine), "\n"));
  db.line("name", outputName);
  db.line("id name", r.identifiedName);
  db.integerLine("ROF per round", roundsPerRound(r.rateOfFire));
  db.integerLine("combat range", r.combatRange);
  db.integerLine("cost", r.cost);
  db.integerLine("hands to carry", r.handsToCarry);
  for (size_t i = 0; i < std::size(kUsableClasses); ++i) {
    if (r.usableClasses & (1u << i)) db.line("baseclass", kUsableClasses[i].className);
  }
  db.line("small/medium damage dice", diceText(r.small));
  db.line("large damage dice", diceText(r.large));
  db.integerLine("AC base", r.acBase);
  db.integerLine("AC bonus", r.acBonus);
  db.integerLine("encumbrance", r.encumbrance);
  db.line("cursed", yesNo(r.cursed));
  db.line("readied location", readiedLocationText(r.readiedLocation));
  db.integerLine("bundle quantity", r.bundleQuantity);
  db.line("CanHalveJoin", yesNo(r.canHalveJoin));
  db.line("Special Ability", r.specialAbility);
  db.line("weapon type", weaponTypeName(r.weaponType));
  db.integerLine("number of charges", r.charges);
  db.integerLine("Examine Event ID", kExamineEventId);
  db.line("Examine Label", kExamineLabel);
  db.line("recharge rate", kRechargeRate);
  db.line("launch sound", kNoAsset);
  db.line("hit sound", kNoAsset);
  db.line("miss sound", kNoAsset);
  db.line("missile sprite", kNoAsset);
  db.line("hit sprite", kNoAsset);
  db.integerLine("attack bonus", kAttackBonus);
  db.integerLine("experience", kExperience);
  db.line("non lethal", yesNo(kNonLethal));
  db.line("location carried", "none");
  db.line("ASL", "fake,zero,0x0");
  db.line("ammo type", kNoAsset);
  db.line("usable", "no");
}

}  // namespace

void makeNamesDistinct(std::vector<std::string>& names, const std::vector<std::string>& ids) {
  // For every name, the later items that hold it now, so that each comparison pass jumps from
  // match to match instead of walking every later item.
  std::unordered_map<std::string, std::set<size_t>> holders;
  holders.reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    std::set<size_t>& positions = holders[names[i]];
    positions.insert(positions.end(), i);
  }

  auto drop = [&holders](const std::string& name, size_t index) {
    auto found = holders.find(name);
    found->second.erase(index);
    if (found->second.empty()) holders.erase(found);
  };

  for (size_t i = 0; i < names.size(); ++i) {
    drop(names[i], i);
    for (size_t from = i + 1;;) {
      auto found = holders.find(names[i]);
      if (found == holders.end()) break;
      auto match = found->second.lower_bound(from);
      if (match == found->second.end()) break;
      const size_t j = *match;
      drop(names[j], j);
      names[i].append("|").append(ids[i]);
      names[j].append("|").append(ids[j]);
      holders[names[j]].insert(j);
      from = j + 1;
    }
  }
}

std::string readiedLocationText(uint32_t code) {
  if (code < 12) return std::string(kReadySlotNames[code]);
  std::string text(6, '?');
  for (size_t position = 6; position-- > 0;) {
    const uint32_t digit = code % 38;
    code /= 38;
    if (digit == 0) {
      text[position] = '?';
    } else if (digit == 1) {
      text[position] = ' ';
    } else if (digit < 12) {
      text[position] = static_cast<char>('0' + (digit - 2));
    } else {
      text[position] = static_cast<char>('A' + (digit - 12));
    }
  }
  return text;
}

std::vector<std::string> convertItems(Context& context, DatabaseFiles& files, json::Cursor& items) {
  Database db(context, files);
  db.open(kItemsFile);
  std::vector<ItemRecord> records;
  forEachRecord(items, [&](json::Cursor& item) { records.push_back(readItem(item)); });

  std::vector<std::string> names;
  std::vector<std::string> ids;
  names.reserve(records.size());
  ids.reserve(records.size());
  for (const ItemRecord& record : records) {
    names.emplace_back(record.identifiedName);
    ids.emplace_back(record.id);
  }
  makeNamesDistinct(names, ids);

  // An item's name is final once its own comparisons are done, so the names can all be settled
  // before the first record is written.
  for (size_t i = 0; i < records.size(); ++i) {
    db.raw("\n");
    db.raw(kBeginLine);
    writeItem(records[i], names[i], db);
    db.raw(kEndLine);
  }
  db.close();
  context.outputs.counts.items = static_cast<int64_t>(records.size());
  return names;
}

}  // namespace morv::textdb
