/*
 * Runs the stage that writes Classes.txt on small design texts and compares the whole file, the
 * console output and the log with what is expected. Each test builds a ClassesRun, whose
 * constructor already loads the design and generates the file, so the test body only reads
 * results. One test spells the file out in full; others compose it with classesFile from fixed
 * class headers and a list of equipment for each class. Expected text is put together with bare LF
 * and passed through crlf at the end, since the file and the log hold CR LF line ends.
 */
#include "design/classes.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/console.h"
#include "core/output.h"
#include "core/text.h"
#include "driver/run_state.h"
#include "json/cursor.h"
#include "json/document.h"
#include "support/reports.h"
#include "support/stage_run.h"
#include "support/test_files.h"

namespace morv::design {
namespace {

using morv::testing::crlf;

// Generates Classes.txt from a design's "global" object, entered as the driver enters it.
struct ClassesRun : morv::testing::StageRun {
  // The suffix is glued to the output folder as it is, so it brings its own closing slash, and it
  // must be in place before generateClasses opens the file there. The cursor has to stand inside
  // "global" by then as well.
  explicit ClassesRun(std::string design, std::string folderSuffix = "") {
    run.inputs.outputFolder += folderSuffix;
    json::Cursor global = load(std::move(design));
    global.enterObject("global");
    generateClasses(context, global);
  }
  std::string file() const { return folder.read("Classes.txt"); }
};

// The level goes into the JSON text unescaped, so it must hold no quote or backslash. Leading
// spaces and the empty string pass through unchanged.
std::string withLevel(std::string_view level) {
  return cat("{\n  \"global\": {\n    \"start_equipment_level\": \"", level, "\"\n  }\n}");
}

using Equipment = std::vector<std::string_view>;

// The whole file, with the given starting equipment of each class in the written order.
std::string classesFile(const std::array<Equipment, 6>& equipment) {
  // Each entry is a class's block up to its equipment lines. The index ties it to kBaseclass and
  // to the caller's equipment array, so all three must keep one order. Only the Fighter's bonus
  // row ends in 1,2,3,4; the others end in 1,2,2,2.
  static const char* const kTop[6] = {
      "name = Fighter\nHitDiceLevelBonus = fighter,Constitution,0,0,0,-2,-1,-1,-1,0,0,0,0,0,0,0,0,1,2,3,4\n"
      "HitDiceBaseclass = *Average*\nStrengthBonusDice = 1D100\n",
      "name = Cleric\nHitDiceLevelBonus = cleric,Constitution,0,0,0,-2,-1,-1,-1,0,0,0,0,0,0,0,0,1,2,2,2\n"
      "HitDiceBaseclass = *Average*\nStrengthBonusDice = \n",
      "name = Ranger\nHitDiceLevelBonus = ranger,Constitution,0,0,0,-2,-1,-1,-1,0,0,0,0,0,0,0,0,1,2,2,2\n"
      "HitDiceBaseclass = *Average*\nStrengthBonusDice = 1D100\n",
      "name = Magic-User\nHitDiceLevelBonus = "
      "magicUser,Constitution,0,0,0,-2,-1,-1,-1,0,0,0,0,0,0,0,0,1,2,2,2\n"
      "HitDiceBaseclass = *Average*\nStrengthBonusDice = \n",
      "name = Paladin\nHitDiceLevelBonus = paladin,Constitution,0,0,0,-2,-1,-1,-1,0,0,0,0,0,0,0,0,1,2,2,2\n"
      "HitDiceBaseclass = *Average*\nStrengthBonusDice = 1D100\n",
      "name = Thief\nHitDiceLevelBonus = thief,Constitution,0,0,0,-2,-1,-1,-1,0,0,0,0,0,0,0,0,1,2,2,2\n"
      "HitDiceBaseclass = *Average*\nStrengthBonusDice = \n",
  };
  static const char* const kBaseclass[6] = {"fighter", "cleric", "ranger", "magicUser", "paladin", "thief"};
  std::string out =
      "// Class database file\n// The line above **must** be the first line of the classes file!!!\n";
  for (size_t k = 0; k < 6; ++k) {
    out += cat("\\(BEGIN)\n", kTop[k]);
    // An empty list adds no line at all: "Baseclass" then follows "StrengthBonusDice" directly.
    for (std::string_view item : equipment[k]) out += cat("Starting Equipment = ", item, "\n");
    out += cat("Baseclass = ", kBaseclass[k], "\n\\(END)\n");
  }
  return crlf(out);
}

// The expected text is literal and bypasses classesFile, so a slip in that helper's tables cannot
// pass unnoticed here. The blank after "StrengthBonusDice =" is part of the file and must survive
// editing.
TEST(ClassesTest, PoorEquipment) {
  ClassesRun run(withLevel("poor"));
  EXPECT_EQ(run.file(), crlf(R"(// Class database file
// The line above **must** be the first line of the classes file!!!
\(BEGIN)
name = Fighter
HitDiceLevelBonus = fighter,Constitution,0,0,0,-2,-1,-1,-1,0,0,0,0,0,0,0,0,1,2,3,4
HitDiceBaseclass = *Average*
StrengthBonusDice = 1D100
Starting Equipment = Ring Mail
Starting Equipment = Spear
Baseclass = fighter
\(END)
\(BEGIN)
name = Cleric
HitDiceLevelBonus = cleric,Constitution,0,0,0,-2,-1,-1,-1,0,0,0,0,0,0,0,0,1,2,2,2
HitDiceBaseclass = *Average*
StrengthBonusDice = 
Starting Equipment = Helm
Starting Equipment = Club
Baseclass = cleric
\(END)
\(BEGIN)
name = Ranger
HitDiceLevelBonus = ranger,Constitution,0,0,0,-2,-1,-1,-1,0,0,0,0,0,0,0,0,1,2,2,2
HitDiceBaseclass = *Average*
StrengthBonusDice = 1D100
Starting Equipment = Ring Mail
Starting Equipment = Spear
Baseclass = ranger
\(END)
\(BEGIN)
name = Magic-User
HitDiceLevelBonus = magicUser,Constitution,0,0,0,-2,-1,-1,-1,0,0,0,0,0,0,0,0,1,2,2,2
HitDiceBaseclass = *Average*
StrengthBonusDice = 
Starting Equipment = Club
Baseclass = magicUser
\(END)
\(BEGIN)
name = Paladin
HitDiceLevelBonus = paladin,Constitution,0,0,0,-2,-1,-1,-1,0,0,0,0,0,0,0,0,1,2,2,2
HitDiceBaseclass = *Average*
StrengthBonusDice = 1D100
Starting Equipment = Ring Mail
Starting Equipment = Spear
Baseclass = paladin
\(END)
\(BEGIN)
name = Thief
HitDiceLevelBonus = thief,Constitution,0,0,0,-2,-1,-1,-1,0,0,0,0,0,0,0,0,1,2,2,2
HitDiceBaseclass = *Average*
StrengthBonusDice = 
Starting Equipment = Ring Mail
Starting Equipment = Spear
Baseclass = thief
\(END)
)"));
  EXPECT_EQ(run.console.capturedOut(), "");
}

// Levels are matched to the letter, class by class. "Prosperous" equips only the Fighter while
// "prosperous" equips all six, and "  Average" needs its two leading blanks: without them no class
// gets anything.
TEST(ClassesTest, EquipmentByLevel) {
  // The order within a list is the order of the lines in the file. Classes that share a list are
  // expected to have identical equipment.
  const Equipment warriorProsperous = {"20 Arrows", "Composite Long Bow", "Plate Mail", "Two-Handed Sword"};
  const Equipment warriorAverage = {"Arrows", "Long Bow", "Shield", "Banded Mail", "Long Sword"};
  const Equipment warriorPlus2 = {"Helm +2",   "Composite Long Bow +2", "40 Arrows +2",
                                  "Shield +2", "Plate Mail +2",         "Long Sword +2"};
  const Equipment warriorPlus4 = {"Composite Long Bow +4", "10 Arrows +4", "Helm +4", "Shield +4",
                                  "Plate Mail +4",         "Long Sword +4"};
  // The six lists stand in the file's class order: Fighter, Cleric, Ranger, Magic-User, Paladin,
  // Thief. A bare {} leaves all six empty.
  const struct {
    const char* level;
    std::array<Equipment, 6> equipment;
  } cases[] = {
      {"Prosperous", {warriorProsperous, {}, {}, {}, {}, {}}},
      {"prosperous",
       {Equipment{},
        {"Shield", "Plate Mail", "Staff Sling", "Flail"},
        warriorProsperous,
        {"Elfin Chain", "20 Arrows", "Composite Short Bow", "Long Sword"},
        warriorProsperous,
        warriorProsperous}},
      {"  Average",
       {warriorAverage,
        {"Hammer", "Shield", "Chain Mail", "Mace"},
        warriorAverage,
        {"Sling,", "Leather Armor", "Broad Sword"},
        warriorAverage,
        warriorAverage}},
      {"prosperous +2",
       {warriorPlus2,
        warriorPlus2,
        warriorPlus2,
        {"Elfin Chain +2", "Sling +2", "Long Sword +2"},
        warriorPlus2,
        warriorPlus2}},
      {"prosperous +4",
       {warriorPlus4,
        warriorPlus4,
        warriorPlus4,
        {"Cloak of Prot. +4", "Bracers of AC 2", "Sling +4", "Long Sword +4"},
        warriorPlus4,
        warriorPlus4}},
      {"Average", {}},
      {"Poor", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    ClassesRun run(withLevel(c.level));
    EXPECT_EQ(run.file(), classesFile(c.equipment));
    // A level that matches nothing, even an empty one, is no error and brings no message; only an
    // absent member is reported.
    EXPECT_EQ(run.console.capturedOut(), "");
  }
}

TEST(ClassesTest, AbsentLevelIsReportedAndGivesNoEquipment) {
  ClassesRun run("{\n  \"global\": {\n    \"start_level\": \"1\"\n  }\n}");
  // All six classes are still written, each without equipment lines.
  EXPECT_EQ(run.file(), classesFile({}));
  const std::string report =
      "Cannot find data named start_equipment_level\n   Error occurred at line number 2\n\n";
  EXPECT_EQ(run.console.capturedOut(), report);
  EXPECT_EQ(run.logText(), crlf(report));
}

// The run goes on without a class database; the level is then not even looked for.
TEST(ClassesTest, FileThatCannotBeCreatedIsAMessageOnly) {
  // The design has no level either, so looking for it would add a "Cannot find data" report. The
  // exact console text below rules that out.
  ClassesRun run("{\"global\": {}}", "no such folder/");
  EXPECT_EQ(run.console.capturedOut(), "Cannot open file Classes.txt for writing\n");
  // Unlike the report of an absent member, this message goes to the console alone.
  EXPECT_EQ(run.logText(), "");
  EXPECT_FALSE(run.folder.exists("Classes.txt"));
}

}  // namespace
}  // namespace morv::design
