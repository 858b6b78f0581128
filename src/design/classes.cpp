/*
 * Writes the class database as text with CR LF line ends: two fixed header lines, then one block
 * for each built-in template in table order. The design contributes a single text, the start
 * equipment level, which picks a row from the equipment table of each class; everything else in a
 * block is constant. Several classes share a table, so the one key that differs between them lives
 * in the class template and replaces the key of the row at index 3. If the file cannot be created,
 * the name is noted among the outputs not written and nothing else happens here.
 */
#include "design/classes.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "core/output.h"

namespace morv::design {

namespace {

using Items = std::array<std::string_view, 6>;  // unused places stay empty

// Items are written in the order they stand here, each on a line of its own, so reordering them
// changes the file.
struct EquipmentRow {
  std::string_view level;
  Items items;
};

// The row of the prosperous level; its key differs between classes.
constexpr size_t kProsperousRow = 3;

// This row and the next two are shared by the warrior and priest tables; the mage table has its
// own. The order of the items differs from row to row and shows in the file.
constexpr EquipmentRow kPlus2 = {
    "prosperous +2",
    {"Helm +2", "Composite Long Bow +2", "40 Arrows +2", "Shield +2", "Plate Mail +2", "Long Sword +2"}};
constexpr EquipmentRow kPlus3 = {
    "prosperous +3",
    {"Helm +3", "Shield +3", "Composite Long Bow +3", "10 Arrows +3", "Plate Mail +3", "Long Sword +3"}};
constexpr EquipmentRow kPlus4 = {
    "prosperous +4",
    {"Composite Long Bow +4", "10 Arrows +4", "Helm +4", "Shield +4", "Plate Mail +4", "Long Sword +4"}};

// The prosperous row must stay at index 3 in each of the three tables. Its key here is not
// compared with anything, because the lookup takes the template's key at that index.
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

// The texts are written as they stand. `equipment` only views one of the constant tables above,
// which live as long as the program, so classes can share a table without copying it.
struct ClassTemplate {
  std::string_view name;
  std::string_view hitDiceLevelBonus;
  std::string_view hitDiceBaseclass;
  std::string_view strengthBonusDice;
  std::string_view baseclass;
  std::span<const EquipmentRow> equipment;
  std::string_view prosperousLevel;  // the key of the prosperous row for this class
};

// The blocks follow this order. Only the Fighter's prosperous key has a capital: the level
// "Prosperous" gives the Fighter "20 Arrows" and the rest of that row and gives the other classes
// nothing, while "prosperous" does the reverse.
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
    const std::string_view key = row == kProsperousRow ? templ.prosperousLevel : templ.equipment[row].level;
    // The match is exact, capitals and leading spaces included: "poor" finds row 0, "Poor" finds
    // none. The pointer leads into a constant table and stays valid.
    if (key == level) return &templ.equipment[row].items;
  }
  return nullptr;
}

// An empty value still gives a line, such as "StrengthBonusDice = " for the Cleric. The '\n'
// becomes CR LF in the text sink.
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
  writeLine(out, "StrengthBonusDice", templ.strengthBonusDice);
  // Without a matching row the block simply has no equipment lines and goes on with Baseclass.
  if (const Items* items = startingEquipment(templ, level)) {
    for (std::string_view item : *items) {
      // Rows with fewer than six items end in empty places: the warriors' "poor" row gives two
      // lines, "Ring Mail" and "Spear", not six.
      if (!item.empty()) writeLine(out, "Starting Equipment", item);
    }
  }
  writeLine(out, "Baseclass", templ.baseclass);
  out.write("\\(END)\n");
}

}  // namespace

void generateClasses(Context& context, json::Cursor& global) {
  OutputSink out(OutputSink::Mode::kText);
  if (!context.createFile(out, "Classes.txt", IfNotCreated::kGoOn)) {
    context.console.message("Cannot open file Classes.txt for writing\n");
    context.outputs.notWritten.push_back("Classes.txt");
    return;
  }
  out.write("// Class database file\n");
  out.write("// The line above **must** be the first line of the classes file!!!\n");
  // Read once and used for all classes, so they share one level text and differ only in the row it
  // finds.
  const std::string_view level = global.text("start_equipment_level");
  for (const ClassTemplate& templ : kClasses) writeClass(out, templ, level);
  // Closing here makes a failed write stop the run; left to the destructor, the buffer would go to
  // the file unchecked.
  out.close();
}

}  // namespace morv::design
