/*
 * Runs convertSpells on JSON texts and compares all of spells.txt along with the console reports.
 * One test supplies every member the converter reads and expects silence, while the other leaves
 * out nearly all of them and expects defaults plus one report per absent member. Both go through
 * convert(), which performs the conversion, so the console is examined only afterwards. Since
 * whole files are compared, adding, moving or renaming an output line means changing the expected
 * text of both tests.
 */
#include "textdb/spells.h"

#include <gtest/gtest.h>

#include "conversion_fixture.h"

namespace morv::textdb {
namespace {

using testing::Conversion;
using testing::crlf;
using testing::missing;

// Appears once, ahead of the first record, however many records follow. Its closing blank line and
// the newline that opens each expected record make two blank lines before the first one.
constexpr const char* kHeader =
    "// Spell database file\n// The line above **must** be the first line of the spells file!!!\n\n";

// Runs the conversion as well as returning its result, so console text read before this call would
// not yet hold any reports.
std::string convert(Conversion& conversion) {
  conversion.run("spells", convertSpells);
  return conversion.file("spells.txt");
}

// The 58 lines are those between the begin and end markers. The 23 members fill 21 of them,
// because duration and range each combine two members. The remaining 37 do not depend on the
// input: six are 0, such as Key and price, and the others are empty.
TEST(SpellsTest, RecordHasItsFiftyEightLines) {
  // Some values are chosen to show how they are read. The flags give "yes" for "1" but "no" for
  // "true", as cast_in_camp shows. The count "5x" is read as its leading number 5, and the
  // priority "-3" keeps its sign.
  Conversion conversion(R"({"spells": [{
    "id": "17", "name": "Magic Missile", "save_result": "none", "spell_level": "1",
    "target_area_square_size": "0", "target_min_count": "1", "unsure_byte": "255",
    "spell_book": "magic user", "target_friendly": "1", "cast_in_camp": "true", "cast_in_combat": "1",
    "save_vs": "Spell", "special_ability": "", "target_type": "Select Targets",
    "cast_time_in_segments": "1", "duration_base_rounds": "0", "duration_rounds_added_per_level": "0",
    "target_max_count": "5x", "cast_priority": "-3", "combat_only": "0",
    "non_combat_targeting": "Self", "range_base_squares": "6", "range_squares_added_per_level": "1"
  }]})");
  // The id goes to the "ID?" line, while Key stays 0 even though the id is 17. In the same way
  // save_result fills "save_result?" and leaves the later "save result" line empty. The two-part
  // values are a base plus an amount per level, so range members 6 and 1 become "6+1*level".
  EXPECT_EQ(convert(conversion), crlf(std::string(kHeader) + R"(
\(BEGIN)
ID? = 17
name = Magic Missile
save_result? = none
level = 1
target_area_square_size = 0
target_min_count = 1
unsure_byte = 255
casting sound = 
Key = 0
cast msg = 
missile sound = 
coverage sound = 
hit sound = 
linger sound = 
cast art = 
missile art = 
target cover art = 
target hit art = 
target linger art = 
school = magic user
cast by = 
friendly fire ok = yes
cumulative = 
can memorize = 
allow scribe = 
auto scribe = 
in camp = no
in combat = yes
can be dispelled = 
lingers = 
linger affects once = 
save versus = Spell
save result = 
Special Ability = 
targeting type = Select Targets
casting time = 1
casting time units = 
target druation = 0+0*level
duration units = 
Number of targets = 5
Cast Priority? = -3
Combat Only? = no
Non-combat Targeting? = Self
target range = 6+1*level
attack bonus = 0
damage = 0
protection bonus = 0
healing = 0
price = 0
spell effect = 
activate script = 
modify script = 
saving throw script = 
saving throw failed script = 
saving throw succeeded script = 
spell attribute = 
begin script = 
end script = 
\i(END)
)"));
  // An empty value is not an absent one: special_ability is "" in this input and still causes no
  // report.
  EXPECT_EQ(conversion.consoleText(), "");
}

// Nothing is quiet in a spell: each of the 23 members is reported when absent, in the order read,
// and every record still has all its lines, with 0, empty texts and "no".
TEST(SpellsTest, AbsentMembersAreAllReportedAndDefaulted) {
  Conversion conversion(
      "{\"spells\": [\n  {\"name\": \"Light\", \"duration_base_rounds\": \"2\"},\n  {}\n]}");
  // Numbers default to 0 here, the id included, whereas an absent monster id leaves its line
  // empty. In the duration line the given 2 is joined with a defaulted 0 to make "2+0*level".
  const std::string light = R"(
\(BEGIN)
ID? = 0
name = Light
save_result? = 
level = 0
target_area_square_size = 0
target_min_count = 0
unsure_byte = 0
casting sound = 
Key = 0
cast msg = 
missile sound = 
coverage sound = 
hit sound = 
linger sound = 
cast art = 
missile art = 
target cover art = 
target hit art = 
target linger art = 
school = 
cast by = 
friendly fire ok = no
cumulative = 
can memorize = 
allow scribe = 
auto scribe = 
in camp = no
in combat = no
can be dispelled = 
lingers = 
linger affects once = 
save versus = 
save result = 
Special Ability = 
targeting type = 
casting time = 0
casting time units = 
target druation = 2+0*level
duration units = 
Number of targets = 0
Cast Priority? = 0
Combat Only? = no
Non-combat Targeting? = 
target range = 0+0*level
attack bonus = 0
damage = 0
protection bonus = 0
healing = 0
price = 0
spell effect = 
activate script = 
modify script = 
saving throw script = 
saving throw failed script = 
saving throw succeeded script = 
spell attribute = 
begin script = 
end script = 
\i(END)
)";
  // The second record differs from the first in two lines only, so its text is derived from a
  // copy. The original stays untouched because both are needed in the comparison.
  std::string empty = light;
  // The 12 is the length of "name = Light", so the label is put back without its value. Should
  // that line of the text above change, find() would return npos and replace() would throw
  // std::out_of_range instead of quietly comparing the wrong text.
  empty.replace(empty.find("name = Light"), 12, "name = ");
  // The search uses the whole expression to land on the duration line, but just its first
  // character is replaced, giving "0+0*level".
  empty.replace(empty.find("2+0*level"), 1, "0");
  EXPECT_EQ(convert(conversion), crlf(kHeader + light + empty));
  // The first list has 21 names, lacking "name" and "duration_base_rounds", which that record
  // supplies; the second has all 23. The order is part of the check and follows the reading of
  // members, not the alphabet, and all reports of one record come before those of the next. A
  // member newly read by the converter belongs in both lists at its reading position.
  EXPECT_EQ(conversion.consoleText(), missing({"id",
                                               "save_result",
                                               "spell_level",
                                               "target_area_square_size",
                                               "target_min_count",
                                               "unsure_byte",
                                               "spell_book",
                                               "target_friendly",
                                               "cast_in_camp",
                                               "cast_in_combat",
                                               "save_vs",
                                               "special_ability",
                                               "target_type",
                                               "cast_time_in_segments",
                                               "duration_rounds_added_per_level",
                                               "target_max_count",
                                               "cast_priority",
                                               "combat_only",
                                               "non_combat_targeting",
                                               "range_base_squares",
                                               "range_squares_added_per_level"},
                                              2) +
                                          missing({"id",
                                                   "name",
                                                   "save_result",
                                                   "spell_level",
                                                   "target_area_square_size",
                                                   "target_min_count",
                                                   "unsure_byte",
                                                   "spell_book",
                                                   "target_friendly",
                                                   "cast_in_camp",
                                                   "cast_in_combat",
                                                   "save_vs",
                                                   "special_ability",
                                                   "target_type",
                                                   "cast_time_in_segments",
                                                   "duration_base_rounds",
                                                   "duration_rounds_added_per_level",
                                                   "target_max_count",
                                                   "cast_priority",
                                                   "combat_only",
                                                   "non_combat_targeting",
                                                   "range_base_squares",
                                                   "range_squares_added_per_level"},
                                                  3));
}

}  // namespace
}  // namespace morv::textdb
