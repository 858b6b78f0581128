/*
 * Feeds small JSON texts to convertMonsters and compares the complete text it writes, so the order
 * of lines, the blank lines and the spaces are all pinned. Each test builds a Conversion from its
 * JSON, and convert() runs the converter on it and hands back monsters.txt for comparison. The
 * checks of console and log text come after that call, because the conversion happens inside it.
 * Together the tests fix which absent members leave an empty value, which leave out a whole line,
 * and which are reported.
 */
#include "textdb/monsters.h"

#include <gtest/gtest.h>

#include "conversion_fixture.h"
#include "core/text.h"

namespace morv::textdb {
namespace {

using testing::Conversion;
using testing::crlf;
using testing::missing;

// Ends with one blank line. Each expected record starts with a newline of its own, so two blank
// lines precede the first record but a single one separates records.
constexpr const char* kHeader =
    "// Monster database file\n// The line above **must** be the first line of the monsters file!!!\n\n";

// The members of attack n; `skip` leaves one of them out.
std::string attack(int n, const char* bonus, const char* sides, const char* dice,
                   std::string_view skip = "") {
  // Only three values vary, in the order bonus, sides, dice. The expected output has them as
  // sides, dice, bonus: attack(1, "1", "8", "1") becomes "8,1,1". The other five have to be
  // present, but their values show up in no expected line.
  const std::pair<const char*, const char*> members[] = {{"damage_bonus", bonus},
                                                         {"damage_dice_sides", sides},
                                                         {"nbr_attacks_per_2_rounds", "2"},
                                                         {"num_damage_dice", dice},
                                                         {"unarmed_damage_bonus", "0"},
                                                         {"unarmed_damage_dice_sides", "2"},
                                                         {"unarmed_nbr_attacks_per_2_rounds", "2"},
                                                         {"unarmed_num_damage_dice", "1"}};
  std::string out;
  for (const auto& [suffix, value] : members) {
    // The comparison is by content because skip is a string_view, and it covers the whole suffix:
    // skipping "unarmed_num_damage_dice" keeps "num_damage_dice". The empty default equals no
    // suffix, so nothing is left out.
    if (skip == suffix) continue;
    // Each member ends in a comma, the last one too, so the caller has to put another member after
    // this text to keep the JSON valid. No newline is added, which leaves the line numbers in
    // reports unaffected.
    out += cat("\"attack_", num(n), "_", suffix, "\": \"", value, "\", ");
  }
  return out;
}

// Call this once per Conversion and before looking at its console or log text, since nothing has
// been converted until run() is called.
std::string convert(Conversion& conversion) {
  conversion.run("monsters", convertMonsters);
  return conversion.file("monsters.txt");
}

// A nearly full record is followed by a nearly empty one. Values are copied as text, so the armor
// class stays "06". The Kobold shows the two ways of treating absence: "size = " stays with an
// empty value, while the attack and item lines vanish.
TEST(MonstersTest, TwoMonstersInSourceOrder) {
  Conversion conversion(R"({"monsters": [
  {
    "class": "Orc", "name": "Orc Warrior", "id": "7",
    )" + attack(1, "1", "8", "1") +
                        R"(
    "icon_index": "12", "ability_intelligence_base": "8", "armor_class_base": "06", "movement_base": "9",
    "thaco_base": "19", "magic_resist_base_percent": "0", "size_icon": "Medium", "morale_base": "50",
    "experience_current": "35", "equip_item_00": "Short Sword", "equip_item_00_count": "1",
    "undead_type": "none"
  },
  {
    "name": "Kobold", "id": "8"
  }
]})");
  EXPECT_EQ(convert(conversion), crlf(std::string(kHeader) + R"(
\(BEGIN)
class = Orc
name = Orc Warrior
Key = 7
attack = 8,1,1,attacks
icon index = 12
miss sound = 
hit sound = 
move sound = 
death sound = 
intelligence = 8
armor class = 06
movement rate = 9
hit dice = 0
hit dice bonus = 0
treat HD as hit points = false
THAC0 = 19
magic resistance = 0
size = Medium
morale = 50
experience point value = 35
item = Short Sword,1
Undead = none
\(END)

\(BEGIN)
class = 
name = Kobold
Key = 8
icon index = 
miss sound = 
hit sound = 
move sound = 
death sound = 
intelligence = 
armor class = 
movement rate = 
hit dice = 0
hit dice bonus = 0
treat HD as hit points = false
THAC0 = 
magic resistance = 
size = 
morale = 
experience point value = 
Undead = 
\(END)
)"));
  EXPECT_EQ(conversion.consoleText(), missing({"class"}, 10));
}

// Each attack number is tried on its own; one is written when all eight members exist and it has
// damage dice or a damage bonus. Its integers are read as leading numbers.
TEST(MonstersTest, AttackTable) {
  // Attack 2 passes on its bonus alone and 9 on its dice alone, while 3 has neither and 4 lacks a
  // member. Attack 5 shows the number reading: "4abc" gives 4, "2.5" gives 2 and "-1" stays
  // negative. Attack 10 is complete yet absent from the result, so the numbers tried stop before
  // it.
  Conversion conversion(R"({"monsters": [{)" + attack(2, "3", "6", "0") + attack(3, "0", "6", "0") +
                        attack(4, "1", "6", "1", "unarmed_num_damage_dice") + attack(5, "-1", "4abc", "2.5") +
                        attack(9, "0", "10", "3") + attack(10, "1", "1", "1") +
                        R"("class": "Ogre", "name": "Ogre", "id": "3"}]})");
  EXPECT_EQ(convert(conversion), crlf(std::string(kHeader) + R"(
\(BEGIN)
class = Ogre
name = Ogre
Key = 3
attack = 6,0,3,attacks
attack = 4,2,-1,attacks
attack = 10,3,0,attacks
icon index = 
miss sound = 
hit sound = 
move sound = 
death sound = 
intelligence = 
armor class = 
movement rate = 
hit dice = 0
hit dice bonus = 0
treat HD as hit points = false
THAC0 = 
magic resistance = 
size = 
morale = 
experience point value = 
Undead = 
\(END)
)"));
  // Neither the member left out of attack 4 nor the wholly absent attack 1 causes a report.
  EXPECT_EQ(conversion.consoleText(), "");
}

// An item line needs the item text and its count; numbers 00 to 08 are looked at.
TEST(MonstersTest, EquipmentLoop) {
  // Presence decides, not content: item 07 has an empty text and still gives "item = ,0", while 03
  // and 05 each lack one half and give nothing. The comma in "Gold, 50%" is written unescaped, and
  // "10 coins" counts as 10. Item 09 is past the range, and "equip_item_1" does not match because
  // the number needs two digits.
  Conversion conversion(R"({"monsters": [{
    "class": "Gnoll", "name": "Gnoll", "id": "4",
    "equip_item_00": "Dagger", "equip_item_00_count": "2",
    "equip_item_03": "Torch",
    "equip_item_05_count": "3",
    "equip_item_07": "", "equip_item_07_count": "0",
    "equip_item_08": "Gold, 50%", "equip_item_08_count": "10 coins",
    "equip_item_09": "Shield", "equip_item_09_count": "1",
    "equip_item_1": "Helm", "equip_item_1_count": "1"
  }]})");
  EXPECT_EQ(convert(conversion), crlf(std::string(kHeader) + R"(
\(BEGIN)
class = Gnoll
name = Gnoll
Key = 4
icon index = 
miss sound = 
hit sound = 
move sound = 
death sound = 
intelligence = 
armor class = 
movement rate = 
hit dice = 0
hit dice bonus = 0
treat HD as hit points = false
THAC0 = 
magic resistance = 
size = 
morale = 
experience point value = 
item = Dagger,2
item = ,0
item = Gold, 50%,10
Undead = 
\(END)
)"));
}

// Only the three members read before the attacks are reported, for every record anew, with the
// line of the record's opening brace.
TEST(MonstersTest, QuietFromTheFirstAttackOn) {
  Conversion conversion("{\"monsters\": [\n  {},\n  {\n  }\n]}");
  // Without an id the Key line is empty, not 0. The values that are empty leave a space after the
  // equals sign, which an editor that trims line ends would destroy.
  const std::string empty = R"(
\(BEGIN)
class = 
name = 
Key = 
icon index = 
miss sound = 
hit sound = 
move sound = 
death sound = 
intelligence = 
armor class = 
movement rate = 
hit dice = 0
hit dice bonus = 0
treat HD as hit points = false
THAC0 = 
magic resistance = 
size = 
morale = 
experience point value = 
Undead = 
\(END)
)";
  EXPECT_EQ(convert(conversion), crlf(kHeader + empty + empty));
  // Reports are grouped by record, and within a record they follow the order class, name, id.
  const std::string reports = missing({"class", "name", "id"}, 2) + missing({"class", "name", "id"}, 3);
  EXPECT_EQ(conversion.consoleText(), reports);
  // The log repeats the console's reports, differing only in its line ends.
  EXPECT_EQ(conversion.logText(), crlf(reports));
}

}  // namespace
}  // namespace morv::textdb
