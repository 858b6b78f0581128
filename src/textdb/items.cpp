#include "textdb/items.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <set>
#include <string_view>

#include "core/capture.h"
#include "core/task_runner.h"
#include "core/text.h"
#include "json/names.h"
#include "textdb/database.h"
#include "textdb/pieces.h"

namespace morv::textdb {

namespace {

constexpr DatabaseFile kItemsFile = {kItemsFileName, "// Item database file",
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

// The members an item is read from, in the order they are read (the order of the reports of the
// absent ones).
enum Field : uint8_t {
  kName,
  kIdentifiedName,
  kId,
  kPrice,
  kHandsNeeded,
  kCursed,
  kCharges,
  kProtectionBase,
  kProtectionBonus,
  kRange,
  kRate,
  kSpecialAbility,
  kLargeSides,
  kLargeDice,
  kLargeBonus,
  kSmallSides,
  kSmallDice,
  kSmallBonus,
  kEncumbrance,
  kReadySlot,
  kWeaponType,
  kUseableCleric,
  kUseableFighter,
  kUseableKnight,
  kUseableMagicUser,
  kUseablePaladinRanger,
  kUseableThief,
  kBundleQuantity,
  kFieldCount
};

constexpr std::string_view kFieldNames[kFieldCount] = {"name",
                                                       "identified_name",
                                                       "id",
                                                       "price_platinum",
                                                       "hands_needed",
                                                       "cursed",
                                                       "num_charges",
                                                       "protection_base",
                                                       "protection_bonus",
                                                       "range",
                                                       "rate",
                                                       "special_ability",
                                                       "vs_large_numSides",
                                                       "vs_large_numDice",
                                                       "vs_large_bonus",
                                                       "vs_small_numSides",
                                                       "vs_small_numDice",
                                                       "vs_small_bonus",
                                                       "encumbrance_coins",
                                                       "ready_slot",
                                                       "weapon_type",
                                                       "useable_cleric",
                                                       "useable_fighter",
                                                       "useable_knight",
                                                       "useable_magic_user",
                                                       "useable_paladin_ranger",
                                                       "useable_thief",
                                                       "bundle_quantity"};

// The usable-class fields in the order of kUsableClasses.
constexpr Field kUsableClassFields[] = {kUseableCleric,    kUseableFighter,       kUseableKnight,
                                        kUseableMagicUser, kUseablePaladinRanger, kUseablePaladinRanger,
                                        kUseableThief};
static_assert([] {
  for (size_t i = 0; i < std::size(kUsableClasses); ++i) {
    if (kFieldNames[kUsableClassFields[i]] != kUsableClasses[i].member) return false;
  }
  return std::size(kUsableClassFields) == std::size(kUsableClasses);
}());

// The field of a member name, through a table of open addressing built at compile time.
class FieldTable {
 public:
  constexpr FieldTable() {
    for (uint8_t& slot : slots_) slot = kFieldCount;
    for (uint8_t field = 0; field < kFieldCount; ++field) {
      size_t slot = hash(kFieldNames[field]) & kMask;
      while (slots_[slot] != kFieldCount) slot = (slot + 1) & kMask;
      slots_[slot] = field;
    }
  }
  // The field named `name`, or kFieldCount.
  constexpr uint8_t find(std::string_view name) const {
    for (size_t slot = hash(name) & kMask;; slot = (slot + 1) & kMask) {
      const uint8_t field = slots_[slot];
      if (field == kFieldCount || kFieldNames[field] == name) return field;
    }
  }

 private:
  static constexpr size_t kSlots = 128;  // a power of two, over four times the fields
  static constexpr size_t kMask = kSlots - 1;
  // Of the length and three bytes (first, middle, last): the member names of an item are hashed
  // hundreds of thousands of times, and these few bytes part the fields as well as all of them do.
  static constexpr size_t hash(std::string_view name) {
    size_t h = name.size();
    if (h == 0) return 0;
    for (char c : {name.front(), name[name.size() / 2], name.back()})
      h = h * 131 + static_cast<unsigned char>(c);
    return h ^ (h >> 7);
  }
  uint8_t slots_[kSlots] = {};
};

constexpr FieldTable kFieldTable;

// An item's members, found in one walk over the object: the first member of each field's name,
// as a lookup by name finds it. Reading a field that is absent reports it, as a lookup does.
class ItemMembers {
 public:
  explicit ItemMembers(json::Cursor& item) : item_(item), document_(item.document()) {
    for (json::NodeId& member : found_) member = json::kNoNode;
    for (json::NodeId member = document_.first(item.container()); member != json::kNoNode;
         member = document_.next(member)) {
      const uint8_t field = kFieldTable.find(document_.name(member));
      if (field != kFieldCount && found_[field] == json::kNoNode) found_[field] = member;
    }
  }

  std::string_view text(Field field) {
    const json::NodeId member = look(field);
    return member == json::kNoNode ? std::string_view() : document_.value(member);
  }
  int32_t integer(Field field) {
    const json::NodeId member = look(field);
    return member == json::kNoNode ? 0 : json::Cursor::leadingInt32(document_.value(member));
  }
  void integerIfPresent(Field field, int32_t& out) {
    const json::NodeId member = look(field);
    if (member != json::kNoNode) out = json::Cursor::leadingInt32(document_.value(member));
  }
  bool truth(Field field) {
    const json::NodeId member = look(field);
    return member != json::kNoNode && json::Cursor::truthOf(document_.value(member));
  }
  double floating(Field field) {
    const json::NodeId member = look(field);
    return member == json::kNoNode ? 0.0 : json::Cursor::leadingDouble(document_.value(member));
  }

 private:
  json::NodeId look(Field field) {
    const json::NodeId member = found_[field];
    if (member == json::kNoNode && !item_.quiet())
      item_.report(cat("Cannot find data named ", kFieldNames[field]));
    return member;
  }

  json::Cursor& item_;
  const json::Tree& document_;
  json::NodeId found_[kFieldCount];
};

// Every absent member is reported with the line of the item's opening brace.
ItemRecord readItem(json::Cursor& item) {
  ItemRecord record;
  item.enterElement();
  record.sourceLine = item.elementLine();
  ItemMembers members(item);

  members.text(kName);  // read for its report when absent
  record.identifiedName = members.text(kIdentifiedName);
  record.id = members.text(kId);

  record.cost = members.integer(kPrice);
  record.handsToCarry = members.integer(kHandsNeeded);
  record.cursed = members.truth(kCursed);
  record.charges = members.integer(kCharges);
  record.acBase = members.integer(kProtectionBase);
  record.acBonus = members.integer(kProtectionBonus);
  record.combatRange = members.integer(kRange);
  record.rateOfFire = members.floating(kRate);
  record.specialAbility = members.text(kSpecialAbility);

  members.integerIfPresent(kLargeSides, record.large.sides);
  members.integerIfPresent(kLargeDice, record.large.dice);
  members.integerIfPresent(kLargeBonus, record.large.bonus);
  members.integerIfPresent(kSmallSides, record.small.sides);
  members.integerIfPresent(kSmallDice, record.small.dice);
  members.integerIfPresent(kSmallBonus, record.small.bonus);
  members.integerIfPresent(kEncumbrance, record.encumbrance);

  const std::string_view readySlot = members.text(kReadySlot);
  if (const names::Word* slot = names::matchWord(readySlot, kReadySlots)) {
    record.readiedLocation = static_cast<uint32_t>(slot->value);
  } else {
    item.reportValue(cat("Cannot determine readied location of ", readySlot), kFieldNames[kReadySlot],
                     readySlot);
  }

  const std::string_view weaponType = members.text(kWeaponType);
  if (const names::Word* type = names::matchWord(weaponType, kSourceWeaponTypes)) {
    record.weaponType = type->value;
  } else {
    item.reportValue(cat("Cannot determine weapon type of \"", weaponType, "\""), kFieldNames[kWeaponType],
                     weaponType);
  }

  for (size_t i = 0; i < std::size(kUsableClasses); ++i) {
    if (members.text(kUsableClassFields[i]) == "1") record.usableClasses |= static_cast<uint8_t>(1u << i);
  }

  const int32_t bundle = members.integer(kBundleQuantity);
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

// A record's lines laid out in one text with CR LF line ends, handed to the file in one piece. Only
// the design's own texts can hold a line end, so only they are looked over for one.
class RecordText {
 public:
  RecordText();
  void clear() { text_.clear(); }
  // `text` ends with its one line end, as the constant lines do.
  void rawLine(std::string_view text) {
    text_.append(text.data(), text.size() - 1);
    text_.append("\r\n", 2);
  }
  void line(std::string_view key, std::string_view value) {
    text_.append(key);
    text_.append(" = ");
    text_.append(value);
    text_.append("\r\n", 2);
  }
  // A line whose value comes from the design: each line end in it becomes CR LF.
  void textLine(std::string_view key, std::string_view value) {
    text_.append(key);
    text_.append(" = ");
    appendCrLf(text_, value);
    text_.append("\r\n", 2);
  }
  void integerLine(std::string_view key, int32_t value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    line(key, std::string_view(digits, static_cast<size_t>(end - digits)));
  }
  // The record of `r` named `outputName`, between an empty line and its begin line and its end line.
  void item(const ItemRecord& r, std::string_view outputName);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  // The lines every item ends with alike, from "Examine Event ID" to the end line, laid out once.
  std::string sameTail_;
};

void RecordText::item(const ItemRecord& r, std::string_view outputName) {
  RecordText& db = *this;
  db.rawLine("\n");
  db.rawLine(kBeginLine);
  db.integerLine("// jsonLineNumber", r.sourceLine);
  db.textLine("name", outputName);
  db.textLine("id name", r.identifiedName);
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
  db.textLine("Special Ability", r.specialAbility);
  db.line("weapon type", weaponTypeName(r.weaponType));
  db.integerLine("number of charges", r.charges);
  text_.append(sameTail_);
}

RecordText::RecordText() {
  RecordText& db = *this;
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
  db.rawLine(kEndLine);
  sameTail_ = std::move(text_);
  text_.clear();
}

}  // namespace

namespace {

constexpr uint32_t kNobody = 0xFFFFFFFFu;

// The items that hold one name now: a name held once, the usual case, costs no allocation; more
// holders are kept in order.
class Holders {
 public:
  void add(uint32_t position) {
    if (many_ == nullptr && one_ == kNobody) {
      one_ = position;
      return;
    }
    if (many_ == nullptr) many_ = std::make_unique<std::set<uint32_t>>();
    if (one_ != kNobody) {
      many_->insert(one_);
      one_ = kNobody;
    }
    many_->insert(position);
  }
  void remove(uint32_t position) {
    if (one_ == position) {
      one_ = kNobody;
    } else if (many_ != nullptr) {
      many_->erase(position);
    }
  }
  // The first holder at `from` or after, or kNobody.
  uint32_t firstFrom(uint32_t from) const {
    if (one_ != kNobody) return one_ >= from ? one_ : kNobody;
    if (many_ == nullptr) return kNobody;
    auto found = many_->lower_bound(from);
    return found == many_->end() ? kNobody : *found;
  }

 private:
  uint32_t one_ = kNobody;
  std::unique_ptr<std::set<uint32_t>> many_;
};

// Names and their holders in one table of open addressing, filled to at most four fifths: no
// allocation per name beyond its text.
class HolderTable {
 public:
  explicit HolderTable(size_t names) {
    size_t size = 16;
    while (size * 4 < names * 5) size *= 2;
    slots_.resize(size);
  }
  // The holders of `name`, empty when the name is new.
  Holders& at(std::string_view name) {
    if ((used_ + 1) * 5 > slots_.size() * 4) grow();
    Slot& slot = slotOf(name, hashOf(name));
    if (!slot.used) {
      slot.used = true;
      slot.name.assign(name);
      ++used_;
    }
    return slot.holders;
  }
  Holders* find(std::string_view name) {
    Slot& slot = slotOf(name, hashOf(name));
    return slot.used ? &slot.holders : nullptr;
  }

 private:
  struct Slot {
    std::string name;
    uint32_t hash = 0;
    bool used = false;
    Holders holders;
  };

  static uint32_t hashOf(std::string_view name) {
    const uint64_t hash = std::hash<std::string_view>()(name);  // 32 bits where size_t has 32
    return static_cast<uint32_t>(hash ^ (hash >> 32));
  }
  Slot& slotOf(std::string_view name, uint32_t hash) {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (!slot.used) {
        slot.hash = hash;
        return slot;
      }
      if (slot.hash == hash && slot.name == name) return slot;
    }
  }
  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (Slot& slot : old) {
      if (slot.used) slotOf(slot.name, slot.hash) = std::move(slot);
    }
  }

  std::vector<Slot> slots_;
  size_t used_ = 0;
};

}  // namespace

void makeNamesDistinct(std::vector<std::string>& names, const std::vector<std::string>& ids) {
  // For every name, the later items that hold it now, so that each comparison pass jumps from
  // match to match instead of walking every later item.
  HolderTable holders(names.size());
  for (size_t i = 0; i < names.size(); ++i) holders.at(names[i]).add(static_cast<uint32_t>(i));

  for (size_t i = 0; i < names.size(); ++i) {
    // The name's holders found once for the item's own removal and its first pass; looked up
    // again only after a rename (which also may move the table's slots).
    Holders* found = &holders.at(names[i]);
    found->remove(static_cast<uint32_t>(i));
    for (uint32_t from = static_cast<uint32_t>(i + 1); found != nullptr; found = holders.find(names[i])) {
      const uint32_t j = found->firstFrom(from);
      if (j == kNobody) break;
      found->remove(j);
      names[i].append("|").append(ids[i]);
      names[j].append("|").append(ids[j]);
      holders.at(names[j]).add(j);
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

namespace {

// What the texts of the records are views of, beyond the file's bytes.
using KeptTexts = std::vector<std::shared_ptr<const void>>;

// The texts of the records from `first` to `end` that lie in a group's tree, copied while its pages
// are at hand: the file's pages of the group are given back with its tree, and reading the texts
// later would bring them all back.
void keepTexts(std::vector<ItemRecord>& records, size_t first, size_t end, KeptTexts& kept) {
  size_t length = 0;
  for (size_t r = first; r < end; ++r)
    length += records[r].id.size() + records[r].identifiedName.size() + records[r].specialAbility.size();
  if (length == 0) return;
  auto texts = std::make_shared<std::string>();
  texts->reserve(length);  // appended to within its capacity: the views stay valid
  for (size_t r = first; r < end; ++r) {
    for (std::string_view* text : {&records[r].id, &records[r].identifiedName, &records[r].specialAbility}) {
      const size_t at = texts->size();
      texts->append(*text);
      *text = std::string_view(texts->data() + at, text->size());
    }
  }
  kept.push_back(std::move(texts));
}

// Reads stretch `s` of the items into their places in `records`, its reports to `console` when
// given; the texts of each group are kept. Reading ends early once `late` says so.
template <typename Late>
void readStretch(const Stretches& stretches, size_t s, Console* console, std::vector<ItemRecord>& records,
                 KeptTexts& kept, Late late) {
  stretches.read(
      s, console,
      [&](json::Cursor& item, size_t position) {
        if (late()) return false;
        records[position] = readItem(item);
        return true;
      },
      [&](size_t begin, size_t end) { keepTexts(records, begin, end, kept); });
}

// Reads every item that the array cursor `items` steps through into `records`, as forEachRecord
// does, and leaves the cursor where that leaves it. With more than one thread the stretches of the
// section are read at once as pieces on the run's runner, offered to the parts waiting for
// `catalog` meanwhile; their reports are given out in their order, up to the first stop, as
// reading them one by one gives them.
void readRecords(Context& context, json::Cursor& items, std::vector<ItemRecord>& records, KeptTexts& kept,
                 SharedItemCatalog& catalog) {
  const size_t threads = threadsOf(context);
  if (threads <= 1 && items.groupCount() == 0) {
    forEachRecord(items, [&](json::Cursor& item) { records.push_back(readItem(item)); });
    return;
  }
  const Stretches stretches(items, threads, SIZE_MAX);
  records.resize(stretches.elements());
  if (threads <= 1 || stretches.size() < 2) {
    for (size_t s = 0; s < stretches.size(); ++s)
      readStretch(stretches, s, nullptr, records, kept, [] { return false; });
    return;
  }
  std::vector<KeptTexts> keptBy(stretches.size());
  Pieces pieces(context, stretches.size(), 0, [&](Piece& piece) {
    readStretch(stretches, piece.index, &piece.console, records, keptBy[piece.index],
                [&] { return piece.late(); });
  });
  // Before the pieces go: their turns cancelled (one waiting for its turn in a part that waits for
  // the names stops), then the offer taken back.
  struct Withdraw {
    Pieces& pieces;
    SharedItemCatalog& catalog;
    ~Withdraw() {
      pieces.cancel();
      catalog.withdrawOffer();
    }
  } withdraw{pieces, catalog};
  catalog.offer(*context.inputs.runner, pieces.tasks());
  Context reports(items.console(), context.inputs, context.outputs, context.level);
  pieces.handOn(reports, items.reportLog(), [&](size_t s) {
    for (auto& texts : keptBy[s]) kept.push_back(std::move(texts));
  });
}

// Reads every item into `records` and gives the final names, in order; the slices read aside are
// offered to the parts waiting for `catalog`.
std::vector<std::string> readItems(Context& context, json::Cursor& items, std::vector<ItemRecord>& records,
                                   KeptTexts& kept, SharedItemCatalog& catalog) {
  readRecords(context, items, records, kept, catalog);
  if (items.groupCount() == 0) {
    // The texts laid out without their backslashes lie in the tree of a section kept apart, which
    // is freed once the stage leaves it, before records left to the stage's turn are written.
    auto copies = std::make_shared<std::deque<std::string>>();
    const json::Tree& tree = items.document();
    for (ItemRecord& record : records) {
      for (std::string_view* text : {&record.id, &record.identifiedName, &record.specialAbility}) {
        if (text->empty() || tree.inFile(*text)) continue;
        *text = copies->emplace_back(*text);
      }
    }
    if (!copies->empty()) kept.push_back(std::move(copies));
  }
  std::vector<std::string> names;
  std::vector<std::string> ids;
  names.reserve(records.size());
  ids.reserve(records.size());
  for (const ItemRecord& record : records) {
    names.emplace_back(record.identifiedName);
    ids.emplace_back(record.id);
  }
  makeNamesDistinct(names, ids);
  return names;
}

// The records from `begin` to `end` laid out in `record` with CR LF line ends, as a text sink writes
// them.
void layOutItems(const std::vector<ItemRecord>& records, const std::vector<std::string>& names, size_t begin,
                 size_t end, RecordText& record) {
  record.clear();
  for (size_t i = begin; i < end; ++i) record.item(records[i], names[i]);
}

// The records laid out in batches as tasks of `runner`, and written in order here: batch b is laid
// out in slot b % slots, handed to the runner once the batch the slot held before is written, so
// that no more than two batches a thread are held at once.
void writeItemsAside(OutputSink& file, const std::vector<ItemRecord>& records,
                     const std::vector<std::string>& names, size_t threads, TaskRunner& runner) {
  constexpr size_t kBatch = 1024;  // records: about a MiB of text
  const size_t batches = (records.size() + kBatch - 1) / kBatch;
  const size_t batch = batches >= threads ? kBatch : (records.size() + threads - 1) / threads;
  const size_t count = (records.size() + batch - 1) / batch;
  struct Slot {
    RecordText record;
    Task task;  // destroyed first: one still queued is taken back, one running waited for
  };
  std::vector<Slot> slots(std::min(2 * threads, count));
  const auto layOut = [&](size_t b) {
    Slot& slot = slots[b % slots.size()];
    runner.post(slot.task, [&records, &names, &slot, b, batch] {
      layOutItems(records, names, b * batch, std::min(records.size(), (b + 1) * batch), slot.record);
    });
  };
  for (size_t b = 0; b < slots.size(); ++b) layOut(b);
  for (size_t b = 0; b < count; ++b) {
    Slot& slot = slots[b % slots.size()];
    runner.wait(slot.task);  // laid out here when no worker has started it
    file.writeConverted(slot.record.text());
    if (b + slots.size() < count) layOut(b + slots.size());
  }
}

// An item's name is final once its own comparisons are done, so the names can all be settled
// before the first record is written.
void writeItems(const Context& context, OutputSink& file, const std::vector<ItemRecord>& records,
                const std::vector<std::string>& names) {
  const size_t threads = threadsOf(context);
  if (threads > 1 && records.size() > 1) {
    writeItemsAside(file, records, names, threads, *context.inputs.runner);
    return;
  }
  RecordText record;
  for (size_t i = 0; i < records.size(); ++i) {
    record.clear();
    record.item(records[i], names[i]);
    file.writeConverted(record.text());
  }
}

}  // namespace

void convertItems(Context& context, DatabaseFiles& files, json::Cursor& items, SharedItemCatalog& catalog) {
  // Ended without settling the names (a stop), the stage abandons them: no part waits on for them.
  struct Abandon {
    SharedItemCatalog& catalog;
    ~Abandon() { catalog.abandon(); }
  } abandon{catalog};
  Database db(context, files);
  db.open(kItemsFile);
  std::vector<ItemRecord> records;
  KeptTexts kept;
  catalog.settle(readItems(context, items, records, kept, catalog));
  const std::vector<std::string>& names = catalog.catalog().names();
  if (context.capture != nullptr && !context.capture->tookTurn()) {
    // No report comes after the names: the records are written in the stage's turn, straight into
    // its file, by the thread that hands the stage on (which waits for it, while this one's worker
    // lays records out).
    context.capture->finishWith(
        [records = std::move(records), kept = std::move(kept), &names](Context& run, OutputSink& file) {
          file.setMode(OutputSink::Mode::kText);
          writeItems(run, file, records, names);
          file.close();
          run.outputs.counts.items += static_cast<int64_t>(records.size());
        });
    return;
  }
  writeItems(context, db.sink(), records, names);
  db.close();
  context.outputs.counts.items = static_cast<int64_t>(records.size());
}

}  // namespace morv::textdb
