#include "textdb/monsters.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/abort.h"
#include "core/messages.h"
#include "core/text.h"
#include "core/warning.h"
#include "textdb/database.h"
#include "textdb/pieces.h"

namespace morv::textdb {

namespace {

constexpr DatabaseFile kMonstersFile = {
    kMonstersFileName, "// Monster database file",
    "// The line above **must** be the first line of the monsters file!!!",
    "Internal error in Monsters.  f not null"};

// The attack members of one attack number, in the order they are read.
enum AttackMember {
  kDamageBonus,
  kDiceSides,
  kAttacksPer2Rounds,
  kDamageDice,
  kUnarmedDamageBonus,
  kUnarmedDiceSides,
  kUnarmedAttacksPer2Rounds,
  kUnarmedDamageDice,
  kAttackMemberCount
};

// Indexed by AttackMember, so names and enumerators must keep the same order; otherwise a number
// would be taken from the wrong member without any error.
constexpr const char* kAttackSuffix[kAttackMemberCount] = {"damage_bonus",
                                                           "damage_dice_sides",
                                                           "nbr_attacks_per_2_rounds",
                                                           "num_damage_dice",
                                                           "unarmed_damage_bonus",
                                                           "unarmed_damage_dice_sides",
                                                           "unarmed_nbr_attacks_per_2_rounds",
                                                           "unarmed_num_damage_dice"};

// A member name of two parts, laid out on the stack: every monster looks up dozens of these.
class MemberName {
 public:
  MemberName(std::string_view head, std::string_view tail) : size_(head.size() + tail.size()) {
    // Checked before the copies because text_ cannot grow. Exactly 64 characters still fit;
    // "attack_1_unarmed_nbr_attacks_per_2_rounds" takes 41.
    if (size_ > sizeof text_) abortConversion("Import Internal Error");
    std::memcpy(text_, head.data(), head.size());
    std::memcpy(text_ + head.size(), tail.data(), tail.size());
  }
  // Not null-terminated, and valid only while this object lives: callers use it within the
  // expression that creates the temporary.
  std::string_view view() const { return std::string_view(text_, size_); }

 private:
  char text_[64];
  size_t size_;
};

// Attack n is written only when all eight of its members exist and it does some damage. The first
// read sets quiet, so from here on absent members of the record are silent.
void writeAttack(json::Cursor& monster, Lines& db, int n) {
  int32_t value[kAttackMemberCount] = {};
  const std::string prefix = cat("attack_", num(n), "_");
  for (int m = 0; m < kAttackMemberCount; ++m) {
    monster.setQuiet();
    if (!monster.integerIfPresent(MemberName(prefix, kAttackSuffix[m]).view(), value[m])) return;
  }
  if (value[kDamageDice] == 0 && value[kDamageBonus] == 0) return;
  db.line("attack", cat(num(value[kDiceSides]), ",", num(value[kDamageDice]), ",", num(value[kDamageBonus]),
                        ",attacks"));
}

// The items the monsters carry, noted for their check once the items are known: each carrier's name
// and each item's name once.
class EquipmentNotes {
 public:
  explicit EquipmentNotes(DatabaseNames* names) : names_(names) {}

  void note(const json::Tree& design, std::string_view monster, uint64_t monsterNumber, int32_t line,
            int slot, std::string_view item) {
    if (names_ == nullptr) return;
    if (monsterNumber != lastCarrier_) {
      lastCarrier_ = monsterNumber;
      names_->carriers.push_back(kept(design, monster));
    }
    auto [at, fresh] = items_.try_emplace(std::string(item), static_cast<uint32_t>(names_->carried.size()));
    if (fresh) names_->carried.push_back(kept(design, item));
    names_->equipment.push_back(
        {line, static_cast<uint32_t>(names_->carriers.size() - 1), at->second, static_cast<uint8_t>(slot)});
  }

 private:
  // A view of `text` that stays for the run: of the design's bytes where they hold it as it is.
  std::string_view kept(const json::Tree& design, std::string_view text) {
    if (design.inFile(text)) return text;
    return names_->kept.emplace_back(text);
  }

  DatabaseNames* names_;
  uint64_t lastCarrier_ = UINT64_MAX;
  std::unordered_map<std::string, uint32_t> items_;
};

std::string equipmentMember(int n) {
  return cat("equip_item_", n < 10 ? "0" : "", num(n));  // two digits at least
}

// "equip_item_03" with its "equip_item_03_count" gives the line "item = <text>,<count>"; the item is
// noted for the check against the items.
void writeEquipment(json::Cursor& monster, Lines& db, int n, std::string_view name, uint64_t number,
                    EquipmentNotes& notes) {
  const std::string member = equipmentMember(n);
  monster.setQuiet();
  // Looked up once: its value, and its line for the check of the item.
  const json::NodeId node = monster.findMember(member);
  if (node == json::kNoNode) return;
  const std::string_view item = monster.document().value(node);
  int32_t count = 0;
  monster.setQuiet();
  if (!monster.integerIfPresent(MemberName(member, "_count").view(), count)) return;
  db.line("item", cat(item, ",", num(count)));
  notes.note(monster.document(), name, number, monster.nodeLine(node), n, item);
}

void convertMonster(json::Cursor& monster, Lines& db, DatabaseNames* names, uint64_t number,
                    EquipmentNotes& notes) {
  monster.enterElement();
  db.line("class", monster.text("class"));
  const std::string_view name = monster.text("name");
  db.line("name", name);
  if (names != nullptr) names->monsters.push_back(nameHash(upperCase(name)));
  db.line("Key", monster.text("id"));
  for (int n = 1; n <= 9; ++n) writeAttack(monster, db, n);
  db.line("icon index", monster.text("icon_index"));
  db.line("miss sound", "");
  db.line("hit sound", "");
  db.line("move sound", "");
  db.line("death sound", "");
  db.line("intelligence", monster.text("ability_intelligence_base"));
  db.line("armor class", monster.text("armor_class_base"));
  db.line("movement rate", monster.text("movement_base"));
  db.line("hit dice", "0");
  db.line("hit dice bonus", "0");
  db.line("treat HD as hit points", "false");
  db.line("THAC0", monster.text("thaco_base"));
  db.line("magic resistance", monster.text("magic_resist_base_percent"));
  db.line("size", monster.text("size_icon"));
  db.line("morale", monster.text("morale_base"));
  db.line("experience point value", monster.text("experience_current"));
  for (int n = 0; n <= 8; ++n) writeEquipment(monster, db, n, name, number, notes);
  db.line("Undead", monster.text("undead_type"));
  monster.leave();
}

// What a stretch of monsters notes for the checks, merged into the run's names in order.
struct MonsterNotes {
  DatabaseNames names;
  EquipmentNotes notes{&names};
};

// The names of `part` after those of `all`; `carried` has the place in all.carried of each item
// carried so far.
void mergeNotes(DatabaseNames& part, DatabaseNames& all, std::unordered_map<std::string, uint32_t>& carried,
                const json::Tree& design) {
  const auto kept = [&](std::string_view text) {
    return design.inFile(text) ? text : std::string_view(all.kept.emplace_back(text));
  };
  all.monsters.insert(all.monsters.end(), part.monsters.begin(), part.monsters.end());
  const auto carriers = static_cast<uint32_t>(all.carriers.size());
  for (const std::string_view carrier : part.carriers) all.carriers.push_back(kept(carrier));
  std::vector<uint32_t> items;
  items.reserve(part.carried.size());
  for (const std::string_view item : part.carried) {
    auto [at, fresh] = carried.try_emplace(std::string(item), static_cast<uint32_t>(all.carried.size()));
    if (fresh) all.carried.push_back(kept(item));
    items.push_back(at->second);
  }
  for (const DatabaseNames::Equipment& equipment : part.equipment)
    all.equipment.push_back(
        {equipment.line, carriers + equipment.carrier, items[equipment.item], equipment.slot});
}

}  // namespace

void convertMonsters(Context& context, DatabaseFiles& files, json::Cursor& monsters, DatabaseNames* names) {
  Database db(context, files);
  db.open(kMonstersFile);
  std::unordered_map<std::string, uint32_t> carried;
  convertRecords(
      context, monsters, db, [] { return std::make_unique<MonsterNotes>(); },
      [names](json::Cursor& monster, size_t position, Lines& lines, MonsterNotes& part,
              ConversionCounts& counts) {
        lines.raw("\n");
        lines.raw(kBeginLine);
        convertMonster(monster, lines, names != nullptr ? &part.names : nullptr, position, part.notes);
        lines.raw(kEndLine);
        ++counts.monsters;
      },
      [&](MonsterNotes& part) {
        if (names != nullptr) mergeNotes(part.names, *names, carried, monsters.document());
      });
  db.close();
  if (names != nullptr) sortHashes(names->monsters);
}

void checkMonsterEquipment(Context& run) {
  const DatabaseNames& names = run.inputs.names;
  const ItemNames& items = awaitItemNames(run.inputs.items);
  std::vector<bool> there;
  there.reserve(names.carried.size());
  for (const std::string_view item : names.carried)
    there.push_back(item.empty() || item == "none" || items.has(item));
  for (const DatabaseNames::Equipment& equipment : names.equipment) {
    if (there[equipment.item]) continue;
    if (!toldInFull(run, warnings::kEquipment)) {
      countWarning(run, warnings::kEquipment, equipment.line);
      continue;
    }
    const std::string_view item = names.carried[equipment.item];
    Warning warning;
    warning.pattern = warnings::kEquipment;
    warning.message = cat("Monster \"", names.carriers[equipment.carrier], "\" carries \"", item,
                          "\", which is not in items.txt");
    warning.line = equipment.line;
    warning.file = kMonstersFileName;
    warning.advice =
        cat("Give \"", equipmentMember(equipment.slot),
            "\" the \"identified_name\" of an item of \"items\" (with \"|\" and its \"id\" where "
            "items share a name), or add the item.");
    warning.value = item;
    warn(run, std::move(warning));
  }
}

}  // namespace morv::textdb
