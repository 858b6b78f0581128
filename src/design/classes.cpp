/*
 * Writes Classes.txt from templates compiled into the program; the one thing taken from the design
 * is the text of "start_equipment_level". generateClasses writes two header lines, reads that
 * text, warns when it fits no class, and then has writeClass write a block for each template in
 * table order. startingEquipment decides both the warning and the equipment lines, so the two
 * agree on what counts as a row. Level texts are matched byte for byte, capitals and leading
 * blanks included; only the hint in the warning compares more loosely.
 */
#include "design/classes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/messages.h"
#include "core/output.h"
#include "core/text.h"
#include "core/warning.h"

namespace morv::design {

namespace {

using Items = std::array<std::string_view, 6>;  // unused places stay empty

// The three equipment tables keep the same level texts in the same order: startingEquipment finds
// the prosperous row by its position, and nearestLevel reads the keys of the warrior table on
// behalf of all three.
struct EquipmentRow {
  std::string_view level;
  Items items;
};

// The row of the prosperous level; its key differs between classes.
constexpr size_t kProsperousRow = 3;

// This row and the next two are shared by the warrior and priest tables. The mage table has its
// own rows for these levels, so a change here does not reach it.
constexpr EquipmentRow kPlus2 = {
    "prosperous +2",
    {"Helm +2", "Composite Long Bow +2", "40 Arrows +2", "Shield +2", "Plate Mail +2", "Long Sword +2"}};
constexpr EquipmentRow kPlus3 = {
    "prosperous +3",
    {"Helm +3", "Shield +3", "Composite Long Bow +3", "10 Arrows +3", "Plate Mail +3", "Long Sword +3"}};
constexpr EquipmentRow kPlus4 = {
    "prosperous +4",
    {"Composite Long Bow +4", "10 Arrows +4", "Helm +4", "Shield +4", "Plate Mail +4", "Long Sword +4"}};

// Items are written in the order they have here. A row with fewer than six leaves empty views at
// its end, which writeClass skips.
constexpr std::array<EquipmentRow, 8> kWarriorEquipment = {{
    {"poor", {"Ring Mail", "Spear"}},
    {"Modest", {"Shield", "Scale Mail", "Broad Sword"}},
    {"  Average", {"Arrows", "Long Bow", "Shield", "Banded Mail", "Long Sword"}},
    {"prosperous", {"20 Arrows", "Composite Long Bow", "Plate Mail", "Two-Handed Sword"}},
    {"prosperous +1",
     {"Helm +1", "Shield +1", "10 Arrows +1", "Composite Long Bow +1", "Plate Mail +1", "Long Sword +1"}},
    kPlus2,
    kPlus3,
    kPlus4,
}};

constexpr std::array<EquipmentRow, 8> kPriestEquipment = {{
    {"poor", {"Helm", "Club"}},
    {"Modest", {"Shield", "Ring Mail", "Mace"}},
    {"  Average", {"Hammer", "Shield", "Chain Mail", "Mace"}},
    {"prosperous", {"Shield", "Plate Mail", "Staff Sling", "Flail"}},
    {"prosperous +1", {"Staff Sling +1", "Shield +1", "Banded Mail +1", "Mace +1"}},
    kPlus2,
    kPlus3,
    kPlus4,
}};

constexpr std::array<EquipmentRow, 8> kMageEquipment = {{
    {"poor", {"Club"}},
    {"Modest", {"Leather Armor", "Short Sword"}},
    {"  Average", {"Sling,", "Leather Armor", "Broad Sword"}},
    {"prosperous", {"Elfin Chain", "20 Arrows", "Composite Short Bow", "Long Sword"}},
    {"prosperous +1", {"10 Arrows +1", "Composite Short Bow +1", "Elfin Chain +1", "Long Sword +1"}},
    {"prosperous +2", {"Elfin Chain +2", "Sling +2", "Long Sword +2"}},
    {"prosperous +3", {"Elfin Chain +3", "Sling +3", "Long Sword +3"}},
    {"prosperous +4", {"Cloak of Prot. +4", "Bracers of AC 2", "Sling +4", "Long Sword +4"}},
}};

// The texts go into the file as they stand; nothing here parses the comma-separated list.
// `equipment` is a view of one of the tables above, so several classes can share a table.
struct ClassTemplate {
  std::string_view name;
  std::string_view hitDiceLevelBonus;
  std::string_view hitDiceBaseclass;
  std::string_view strengthBonusDice;
  std::string_view baseclass;
  std::span<const EquipmentRow> equipment;
  std::string_view prosperousLevel;  // the key of the prosperous row for this class
};

// The Fighter must stay first, because nearestLevel takes the capitalised key from kClasses[0].
// With "prosperous" the other five classes get equipment and the Fighter none; with "Prosperous"
// it is the other way round.
constexpr std::array<ClassTemplate, 6> kClasses = {{
    {"Fighter", "fighter,Constitution,0,0,0,-2,-1,-1,-1,0,0,0,0,0,0,0,0,1,2,3,4", "*Average*", "1D100",
     "fighter", kWarriorEquipment, "Prosperous"},
    {"Cleric", "cleric,Constitution,0,0,0,-2,-1,-1,-1,0,0,0,0,0,0,0,0,1,2,2,2", "*Average*", "", "cleric",
     kPriestEquipment, "prosperous"},
    {"Ranger", "ranger,Constitution,0,0,0,-2,-1,-1,-1,0,0,0,0,0,0,0,0,1,2,2,2", "*Average*", "1D100",
     "ranger", kWarriorEquipment, "prosperous"},
    {"Magic-User", "magicUser,Constitution,0,0,0,-2,-1,-1,-1,0,0,0,0,0,0,0,0,1,2,2,2", "*Average*", "",
     "magicUser", kMageEquipment, "prosperous"},
    {"Paladin", "paladin,Constitution,0,0,0,-2,-1,-1,-1,0,0,0,0,0,0,0,0,1,2,2,2", "*Average*", "1D100",
     "paladin", kWarriorEquipment, "prosperous"},
    {"Thief", "thief,Constitution,0,0,0,-2,-1,-1,-1,0,0,0,0,0,0,0,0,1,2,2,2", "*Average*", "", "thief",
     kWarriorEquipment, "prosperous"},
}};

// The starting equipment of a class at a level text; a text in no row gives none.
const Items* startingEquipment(const ClassTemplate& templ, std::string_view level) {
  for (size_t row = 0; row < templ.equipment.size(); ++row) {
    // At index 3 the key comes from the class and the table's own text is ignored: "Prosperous"
    // finds the row for the Fighter and runs through to nullptr for the Cleric.
    const std::string_view key = row == kProsperousRow ? templ.prosperousLevel : templ.equipment[row].level;
    // The pointer leads into a constant table, so it stays valid and the caller owns nothing.
    if (key == level) return &templ.equipment[row].items;
  }
  return nullptr;
}

void writeLine(OutputSink& out, std::string_view key, std::string_view value) {
  out.write(key);
  out.write(" = ");
  out.write(value);
  out.put('\n');
}

void writeClass(OutputSink& out, const ClassTemplate& templ, std::string_view level) {
  out.write("\\(BEGIN)\n");
  writeLine(out, "name", templ.name);
  writeLine(out, "HitDiceLevelBonus", templ.hitDiceLevelBonus);
  writeLine(out, "HitDiceBaseclass", templ.hitDiceBaseclass);
  // An empty value still gets its line, with nothing after the equals sign, as for the Cleric; an
  // empty item below gets no line at all.
  writeLine(out, "StrengthBonusDice", templ.strengthBonusDice);
  if (const Items* items = startingEquipment(templ, level)) {
    for (std::string_view item : *items) {
      // The key is repeated for each item: a Fighter at "poor" gets two such lines, one for Ring
      // Mail and one for Spear.
      if (!item.empty()) writeLine(out, "Starting Equipment", item);
    }
  }
  writeLine(out, "Baseclass", templ.baseclass);
  out.write("\\(END)\n");
}

std::string lowerTrimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::string out(text);
  // Only A to Z are lowered, whatever the locale, so "  Average" becomes "average". A text of
  // blanks alone ends up empty.
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// How many single-byte edits turn `a` into `b`.
size_t editDistance(std::string_view a, std::string_view b) {
  // One row of the distance table is enough: after step i, row[j] holds the edits from the first i
  // bytes of `a` to the first j bytes of `b`. It starts as the cost of building `b` from nothing,
  // j insertions.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      // The three choices are to drop a byte of `a`, to insert a byte of `b`, or to keep or
      // replace one. `diagonal` is the previous row's value at j - 1, saved before it was
      // overwritten. From "ab" to "b" the last cell is 1 after the first step, and then min(2, 3,
      // 1 + 0) = 1.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The row key nearest to a level text that no class has: the same but for capitals and blanks at
// the ends, else the fewest edits away.
std::string_view nearestLevel(std::string_view level) {
  std::vector<std::string_view> keys;
  for (size_t row = 0; row < kWarriorEquipment.size(); ++row) {
    keys.push_back(kWarriorEquipment[row].level);
    // The lower-case key goes in before the Fighter's, so "PROSPEROUS" is answered with
    // "prosperous", the key that five classes use.
    if (row == kProsperousRow) keys.push_back(kClasses[0].prosperousLevel);
  }
  const std::string wanted = lowerTrimmed(level);
  for (std::string_view key : keys) {
    if (lowerTrimmed(key) == wanted) return key;
  }
  std::string_view nearest = keys.front();
  size_t best = SIZE_MAX;
  for (std::string_view key : keys) {
    // Texts far longer than any key are not compared byte by byte.
    const size_t distance = level.size() > 64 ? level.size() : editDistance(lowerTrimmed(key), wanted);
    // A tie keeps the earlier key. For a text over 64 bytes all distances are equal, so the first
    // key, "poor", is named.
    if (distance < best) {
      best = distance;
      nearest = key;
    }
  }
  return nearest;
}

// A level text that no class has a row for gives every class no starting equipment.
void warnNoEquipment(Context& context, const json::Cursor& global, std::string_view level) {
  for (const ClassTemplate& templ : kClasses) {
    // One class with a matching row is enough to keep quiet, so "prosperous" gives no warning
    // although the Fighter gets nothing from it.
    if (startingEquipment(templ, level) != nullptr) return;
  }
  Warning warning;
  warning.pattern = warnings::kEquipmentLevel;
  warning.message = cat("\"start_equipment_level\" \"", level,
                        "\" is no row of starting equipment: every class starts with nothing");
  warning.line = global.memberLine("start_equipment_level");
  warning.file = kClassesFileName;
  warning.advice =
      cat("The rows are \"poor\", \"Modest\", \"  Average\" (with two blanks before it), \"Prosperous\" (the "
          "fighter's) or \"prosperous\", and \"prosperous +1\" to \"prosperous +4\"; the nearest is \"",
          nearestLevel(level), "\".");
  warning.value = level;
  warn(context, std::move(warning));
}

}  // namespace

void generateClasses(Context& context, json::Cursor& global) {
  OutputSink out(OutputSink::Mode::kText);
  if (!context.createFile(out, kClassesFileName, IfNotCreated::kGoOn)) {
    context.console.message("Cannot open file Classes.txt for writing\n");
    // The missing file is recorded for the rest of the run, and the level text is neither read nor
    // checked.
    context.outputs.notWritten.emplace_back(kClassesFileName);
    return;
  }
  out.write("// Class database file\n");
  out.write("// The line above **must** be the first line of the classes file!!!\n");
  const std::string_view level = global.text("start_equipment_level");
  // No row has an empty key, so an empty text also means no equipment, but without a warning.
  if (!level.empty()) warnNoEquipment(context, global, level);
  for (const ClassTemplate& templ : kClasses) writeClass(out, templ, level);
  out.close();
}

}  // namespace morv::design
