#include "textdb/items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

#include "conversion_fixture.h"
#include "core/abort.h"
#include "core/text.h"
#include "support/cpu_time.h"

namespace morv::textdb {
namespace {

using testing::Conversion;
using testing::crlf;
using testing::missing;
using testing::reported;

constexpr const char* kHeader =
    "// Item database file\n// The line above **must** be the first line of the items file!!!\n\n";

using Members = std::vector<std::pair<std::string, const char*>>;  // a null value leaves it out
using Lines = std::vector<std::pair<std::string, std::string>>;

// An item with every member the conversion reads.
const Members kBaseItem = {
    {"name", "Sword"},
    {"identified_name", "Long Sword"},
    {"id", "12"},
    {"price_platinum", "15"},
    {"hands_needed", "1"},
    {"cursed", "0"},
    {"num_charges", "0"},
    {"protection_base", "0"},
    {"protection_bonus", "0"},
    {"range", "1"},
    {"rate", "1"},
    {"special_ability", ""},
    {"vs_large_numSides", "12"},
    {"vs_large_numDice", "1"},
    {"vs_large_bonus", "0"},
    {"vs_small_numSides", "8"},
    {"vs_small_numDice", "1"},
    {"vs_small_bonus", "0"},
    {"encumbrance_coins", "60"},
    {"ready_slot", "weapon_hand"},
    {"weapon_type", "hand_thrown"},
    {"useable_cleric", "0"},
    {"useable_fighter", "1"},
    {"useable_knight", "0"},
    {"useable_magic_user", "0"},
    {"useable_paladin_ranger", "0"},
    {"useable_thief", "0"},
    {"bundle_quantity", "0"},
};

// What the base item gives, after its comment line.
const Lines kBaseRecord = {
    {"name", "Long Sword"},
    {"id name", "Long Sword"},
    {"ROF per round", "1"},
    {"combat range", "1"},
    {"cost", "15"},
    {"hands to carry", "1"},
    {"baseclass", "fighter"},
    {"small/medium damage dice", "1d8+0"},
    {"large damage dice", "1d12+0"},
    {"AC base", "0"},
    {"AC bonus", "0"},
    {"encumbrance", "60"},
    {"cursed", "no"},
    {"readied location", "WEAPON"},
    {"bundle quantity", "1"},
    {"CanHalveJoin", "no"},
    {"Special Ability", ""},
    {"weapon type", "hand held or thrown"},
    {"number of charges", "0"},
    {"Examine Event ID", "0"},
    {"Examine Label", "NOTIMPLEMENTED"},
    {"recharge rate", "never"},
    {"launch sound", "none"},
    {"hit sound", "none"},
    {"miss sound", "none"},
    {"missile sprite", "none"},
    {"hit sprite", "none"},
    {"attack bonus", "0"},
    {"experience", "0"},
    {"non lethal", "yes"},
    {"location carried", "none"},
    {"ASL", "fake,zero,0x0"},
    {"ammo type", "none"},
    {"usable", "no"},
};

// The base item with some members changed, added or left out, as the text of an object.
std::string itemObject(const Members& changes) {
  Members members = kBaseItem;
  for (const auto& [name, value] : changes) {
    bool found = false;
    for (auto& member : members) {
      if (member.first == name) {
        member.second = value;
        found = true;
      }
    }
    if (!found) members.emplace_back(name, value);
  }
  std::string out = "{";
  for (const auto& [name, value] : members) {
    if (value != nullptr) out += cat("\"", name, "\": \"", value, "\", ");
  }
  return out + "}";
}

// The base item with some members changed, added or left out, as a one-line design.
std::string oneItemDesign(const Members& changes) {
  return cat("{\"items\": [", itemObject(changes), "]}");
}

// The record of the base item read from `line` with some output values changed, with LF line ends;
// "baseclass" changes replace all of the base record's class lines.
std::string recordText(int line, const Lines& changes) {
  std::string out = cat("\n\\(BEGIN)\n// jsonLineNumber = ", num(line), "\n");
  bool classesGiven = false;
  for (const auto& change : changes) classesGiven = classesGiven || change.first == "baseclass";
  for (const auto& [key, value] : kBaseRecord) {
    if (key == "baseclass") {
      if (!classesGiven) out += cat(key, " = ", value, "\n");
      for (const auto& change : changes) {
        if (change.first == "baseclass" && !change.second.empty())
          out += cat(key, " = ", change.second, "\n");
      }
      continue;
    }
    std::string_view written = value;
    for (const auto& change : changes) {
      if (change.first == key) written = change.second;
    }
    out += cat(key, " = ", written, "\n");
  }
  return out + "\\(END)\n";
}

// items.txt of the base item with some output values changed.
std::string oneItemFile(const Lines& changes) {
  return crlf(kHeader + recordText(1, changes));
}

struct Case {
  const char* what;
  Members members;
  Lines lines;
  std::string console;
};

void expectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Conversion conversion(oneItemDesign(c.members));
    conversion.run("items", convertItems);
    EXPECT_EQ(conversion.file("items.txt"), oneItemFile(c.lines));
    EXPECT_EQ(conversion.consoleText(), c.console);
  }
}

TEST(ItemsTest, WholeRecord) {
  Conversion conversion(R"({"items": [
  {
    "name": "Dagger", "identified_name": "Dagger of Venom", "id": "33", "price_platinum": "250",
    "hands_needed": "1", "cursed": "true", "num_charges": "3", "protection_base": "0",
    "protection_bonus": "-1", "range": "2", "rate": "2.5", "special_ability": "Poison",
    "vs_large_numSides": "3", "vs_large_numDice": "1", "vs_large_bonus": "2",
    "vs_small_numSides": "4", "vs_small_numDice": "2", "vs_small_bonus": "-1",
    "encumbrance_coins": "10", "ready_slot": "none", "weapon_type": "hand_thrown",
    "useable_cleric": "1", "useable_fighter": "0", "useable_knight": "0", "useable_magic_user": "0",
    "useable_paladin_ranger": "0", "useable_thief": "1", "bundle_quantity": "20"
  }
]})");
  conversion.run("items", convertItems);
  EXPECT_EQ(conversion.file("items.txt"), crlf(std::string(kHeader) + R"(
\(BEGIN)
// jsonLineNumber = 2
name = Dagger of Venom
id name = Dagger of Venom
ROF per round = 2
combat range = 2
cost = 250
hands to carry = 1
baseclass = cleric
baseclass = thief
small/medium damage dice = 2d4-1
large damage dice = 1d3+2
AC base = 0
AC bonus = -1
encumbrance = 10
cursed = yes
readied location = CANNOT
bundle quantity = 20
CanHalveJoin = yes
Special Ability = Poison
weapon type = hand held or thrown
number of charges = 3
Examine Event ID = 0
Examine Label = NOTIMPLEMENTED
recharge rate = never
launch sound = none
hit sound = none
miss sound = none
missile sprite = none
hit sprite = none
attack bonus = 0
experience = 0
non lethal = yes
location carried = none
ASL = fake,zero,0x0
ammo type = none
usable = no
\(END)
)"));
  EXPECT_EQ(conversion.consoleText(), "");
  EXPECT_TRUE(conversion.items().has("Dagger of Venom"));
  EXPECT_FALSE(conversion.items().has("Dagger"));
}

// Absent members are reported in the order read, with the line of the item's brace. The integers
// of the first group read as 0; the damage dice and encumbrance keep the record's own defaults.
TEST(ItemsTest, EmptyItemIsReportedAndDefaulted) {
  Conversion conversion("{\"items\": [\n\n  {}\n]}");
  conversion.run("items", convertItems);
  EXPECT_EQ(conversion.file("items.txt"), crlf(std::string(kHeader) + R"(
\(BEGIN)
// jsonLineNumber = 3
name = 
id name = 
ROF per round = 0
combat range = 0
cost = 0
hands to carry = 0
small/medium damage dice = 99d99+99
large damage dice = 99d99+99
AC base = 0
AC bonus = 0
encumbrance = 0
cursed = no
readied location = WEAPON
bundle quantity = 1
CanHalveJoin = no
Special Ability = 
weapon type = not weapon
number of charges = 0
Examine Event ID = 0
Examine Label = NOTIMPLEMENTED
recharge rate = never
launch sound = none
hit sound = none
miss sound = none
missile sprite = none
hit sprite = none
attack bonus = 0
experience = 0
non lethal = yes
location carried = none
ASL = fake,zero,0x0
ammo type = none
usable = no
\(END)
)"));
  const std::string reports =
      missing({"name",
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
               "ready_slot"},
              3) +
      reported("Cannot determine readied location of ", 3) + missing({"weapon_type"}, 3) +
      reported("Cannot determine weapon type of \"\"", 3) +
      missing({"useable_cleric", "useable_fighter", "useable_knight", "useable_magic_user",
               "useable_paladin_ranger", "useable_paladin_ranger", "useable_thief", "bundle_quantity"},
              3);
  EXPECT_EQ(conversion.consoleText(), reports);
  EXPECT_EQ(conversion.logText(), crlf(reports));
}

TEST(ItemsTest, ReadiedLocationAndWeaponType) {
  expectCases({
      {"weapon hand", {{"ready_slot", "weapon_hand"}}, {}, ""},
      {"no slot", {{"ready_slot", "none"}}, {{"readied location", "CANNOT"}}, ""},
      {"other slot keeps the default",
       {{"ready_slot", "head"}},
       {},
       reported("Cannot determine readied location of head", 1)},
      {"other weapon type",
       {{"weapon_type", "bow"}},
       {{"weapon type", "not weapon"}},
       reported("Cannot determine weapon type of \"bow\"", 1)},
      {"weapon type is matched exactly",
       {{"weapon_type", "Hand_thrown"}},
       {{"weapon type", "not weapon"}},
       reported("Cannot determine weapon type of \"Hand_thrown\"", 1)},
  });
}

// Codes 0 to 11 name a slot; larger codes hold six characters, the last in the lowest place.
TEST(ItemsTest, ReadiedLocationTexts) {
  const std::pair<uint32_t, const char*> cases[] = {
      {0, "WEAPON"},           {2, "ARMOR"},
      {10, "QUIVER"},          {11, "CANNOT"},
      {12, "?????A"},          {38, "???? ?"},
      {76, "????0?"},          {2728056353u, "WEAPON"},
      {1135722903u, "CANNOT"}, {4294967295u, "E5SG13"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(readiedLocationText(code), text) << code;
}

TEST(ItemsTest, UsableClasses) {
  expectCases({
      {"cleric and thief, in the order read",
       {{"useable_thief", "1"}, {"useable_fighter", "0"}, {"useable_cleric", "1"}},
       {{"baseclass", "cleric"}, {"baseclass", "thief"}},
       ""},
      {"paladin and ranger share a member",
       {{"useable_paladin_ranger", "1"}},
       {{"baseclass", "fighter"}, {"baseclass", "ranger"}, {"baseclass", "paladin"}},
       ""},
      {"all seven",
       {{"useable_cleric", "1"},
        {"useable_knight", "1"},
        {"useable_magic_user", "1"},
        {"useable_paladin_ranger", "1"},
        {"useable_thief", "1"}},
       {{"baseclass", "cleric"},
        {"baseclass", "fighter"},
        {"baseclass", "knight"},
        {"baseclass", "magic user"},
        {"baseclass", "ranger"},
        {"baseclass", "paladin"},
        {"baseclass", "thief"}},
       ""},
      {"only the text 1 counts",
       {{"useable_fighter", "true"}, {"useable_cleric", "01"}, {"useable_thief", "1 "}},
       {{"baseclass", ""}},
       ""},
  });
}

TEST(ItemsTest, DamageDiceWriteTheBonusSign) {
  expectCases({
      {"negative small bonus",
       {{"vs_small_numDice", "2"}, {"vs_small_numSides", "4"}, {"vs_small_bonus", "-1"}},
       {{"small/medium damage dice", "2d4-1"}},
       ""},
      {"positive large bonus",
       {{"vs_large_numDice", "3"}, {"vs_large_numSides", "6"}, {"vs_large_bonus", "+2"}},
       {{"large damage dice", "3d6+2"}},
       ""},
      {"absent members keep 99",
       {{"vs_large_numDice", nullptr}, {"vs_small_bonus", nullptr}},
       {{"small/medium damage dice", "1d8+99"}, {"large damage dice", "99d12+0"}},
       missing({"vs_large_numDice", "vs_small_bonus"}, 1)},
      {"extreme bonus",
       {{"vs_small_bonus", "-99999999999"}},
       {{"small/medium damage dice", "1d8-2147483648"}},
       ""},
  });
}

// The rate is cut toward zero; a rate without a 32-bit integer part gives the smallest integer.
TEST(ItemsTest, RateOfFireIsTruncated) {
  expectCases({
      {"1.5", {{"rate", "1.5"}}, {{"ROF per round", "1"}}, ""},
      {"0.5", {{"rate", "0.5"}}, {{"ROF per round", "0"}}, ""},
      {"-1.7", {{"rate", "-1.7"}}, {{"ROF per round", "-1"}}, ""},
      {"largest", {{"rate", "2147483647.9"}}, {{"ROF per round", "2147483647"}}, ""},
      {"smallest", {{"rate", "-2147483648.9"}}, {{"ROF per round", "-2147483648"}}, ""},
      {"too large", {{"rate", "2147483648"}}, {{"ROF per round", "-2147483648"}}, ""},
      {"too small", {{"rate", "-2147483649"}}, {{"ROF per round", "-2147483648"}}, ""},
      {"huge", {{"rate", "1e300"}}, {{"ROF per round", "-2147483648"}}, ""},
      {"infinite", {{"rate", "inf"}}, {{"ROF per round", "-2147483648"}}, ""},
      {"not a number", {{"rate", "nan"}}, {{"ROF per round", "-2147483648"}}, ""},
      {"a word", {{"rate", "fast"}}, {{"ROF per round", "0"}}, ""},
      {"absent", {{"rate", nullptr}}, {{"ROF per round", "0"}}, missing({"rate"}, 1)},
  });
}

TEST(ItemsTest, BundleQuantityAndCanHalveJoin) {
  expectCases({
      {"20", {{"bundle_quantity", "20"}}, {{"bundle quantity", "20"}, {"CanHalveJoin", "yes"}}, ""},
      {"0", {{"bundle_quantity", "0"}}, {}, ""},
      {"negative", {{"bundle_quantity", "-3"}}, {{"bundle quantity", "-3"}, {"CanHalveJoin", "yes"}}, ""},
      {"absent", {{"bundle_quantity", nullptr}}, {}, missing({"bundle_quantity"}, 1)},
  });
}

TEST(ItemsTest, CursedIsATruthValue) {
  expectCases({
      {"true", {{"cursed", "true"}}, {{"cursed", "yes"}}, ""},
      {"2", {{"cursed", "2"}}, {{"cursed", "yes"}}, ""},
      {"false", {{"cursed", "false"}}, {}, ""},
      {"word", {{"cursed", "yes"}}, {}, ""},
  });
}

// The names and ids of items with only these members; the rest of each record is not looked at.
std::string namedItems(const std::vector<std::pair<const char*, const char*>>& items) {
  std::string out = "{\"items\": [\n";
  for (const auto& [name, id] : items)
    out += cat("{\"identified_name\": \"", name, "\", \"id\": \"", id, "\"},\n");
  return out + "]}";
}

std::vector<std::string> writtenNames(const std::string& file) {
  std::vector<std::string> names;
  for (size_t at = file.find("\r\nname = "); at != std::string::npos; at = file.find("\r\nname = ", at + 1)) {
    const size_t start = at + 9;
    names.push_back(file.substr(start, file.find("\r\n", start) - start));
  }
  return names;
}

TEST(ItemsTest, EqualNamesAreMadeDistinct) {
  const struct {
    const char* what;
    std::vector<std::pair<const char*, const char*>> items;
    std::vector<std::string> names;
  } cases[] = {
      {"two equal names", {{"Long Sword", "12"}, {"Long Sword", "40"}}, {"Long Sword|12", "Long Sword|40"}},
      {"of three only the first two",
       {{"Arrow", "1"}, {"Bow", "2"}, {"Arrow", "3"}, {"Arrow", "4"}},
       {"Arrow|1", "Bow", "Arrow|3", "Arrow"}},
      {"an extended name meets a later one",
       {{"A", "1"}, {"A", "2"}, {"A|1", "9"}},
       {"A|1|1", "A|2", "A|1|9"}},
      {"a later match of an extended later name",
       {{"A", "1"}, {"B", "5"}, {"A", "2"}, {"A|2", "7"}},
       {"A|1", "B", "A|2|2", "A|2|7"}},
      {"case and empty names", {{"", "1"}, {"a", "2"}, {"A", "3"}, {"", ""}}, {"|1", "a", "A", "|"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Conversion conversion(namedItems(c.items));
    conversion.run("items", convertItems);
    EXPECT_EQ(writtenNames(conversion.file("items.txt")), c.names);
    EXPECT_EQ(conversion.items().names(), c.names);
    for (const std::string& name : c.names) EXPECT_TRUE(conversion.items().has(name)) << name;
  }
}

TEST(ItemsTest, ItemExistsTakesTheFinalNamesOnly) {
  Conversion conversion(namedItems({{"Long Sword", "12"}, {"Long Sword", "40"}, {"Shield", "3"}}));
  conversion.run("items", convertItems);
  const ItemCatalog& catalog = conversion.items();
  EXPECT_TRUE(catalog.has("Long Sword|12"));
  EXPECT_TRUE(catalog.has("Long Sword|40"));
  EXPECT_TRUE(catalog.has("Shield"));
  EXPECT_FALSE(catalog.has("Long Sword"));
  EXPECT_FALSE(catalog.has("shield"));
  EXPECT_FALSE(catalog.has("Shield "));
}

// The rule as stated: every name against every later one, as they stand at that moment.
void distinctByComparingAll(std::vector<std::string>& names, const std::vector<std::string>& ids) {
  for (size_t i = 0; i < names.size(); ++i) {
    for (size_t j = i + 1; j < names.size(); ++j) {
      if (names[i] == names[j]) {
        names[i] += "|" + ids[i];
        names[j] += "|" + ids[j];
      }
    }
  }
}

TEST(ItemsTest, IndexedRuleGivesWhatComparingAllGives) {
  std::mt19937 random(7);
  const char* const pieces[] = {"A", "A|1", "A|2", "A|1|1", "B", "|", ""};
  const char* const idPieces[] = {"1", "2", "", "1|1"};
  for (int round = 0; round < 2000; ++round) {
    const size_t count = random() % 12;
    std::vector<std::string> names;
    std::vector<std::string> ids;
    for (size_t k = 0; k < count; ++k) {
      names.emplace_back(pieces[random() % std::size(pieces)]);
      ids.emplace_back(idPieces[random() % std::size(idPieces)]);
    }
    std::vector<std::string> expected = names;
    distinctByComparingAll(expected, ids);
    makeNamesDistinct(names, ids);
    ASSERT_EQ(names, expected) << "round " << round;
  }
}

// Items in groups of equal names: half of them "Arrow", the others "Bolt 0" to "Bolt 999".
std::pair<std::vector<std::string>, std::vector<std::string>> equalNames(size_t count) {
  std::vector<std::string> names;
  std::vector<std::string> ids;
  for (size_t k = 0; k < count; ++k) {
    names.push_back(k % 2 == 0 ? "Arrow" : cat("Bolt ", num(static_cast<int64_t>(k % 1000))));
    ids.push_back(num(static_cast<int64_t>(k)));
  }
  return {std::move(names), std::move(ids)};
}

TEST(ItemsTest, ManyEqualNamesPairOff) {
  auto [names, ids] = equalNames(40000);
  makeNamesDistinct(names, ids);
  // Arrows pair off: the first of a pair takes its own id, the second too.
  EXPECT_EQ(names[0], "Arrow|0");
  EXPECT_EQ(names[2], "Arrow|2");
  EXPECT_EQ(names[4], "Arrow|4");
  EXPECT_EQ(names[39998], "Arrow|39998");
  // Each Bolt name occurs 40 times and pairs off the same way.
  EXPECT_EQ(names[1], "Bolt 1|1");
  EXPECT_EQ(names[1001], "Bolt 1|1001");
  EXPECT_EQ(names[2001], "Bolt 1|2001");
  EXPECT_EQ(names[39999], "Bolt 999|39999");
}

// Equal names are found through an index of where each name is held, not by comparing every item
// with every later one: on 40000 items in large groups of equal names it takes two to five times as
// long as sorting the names once, where comparing every pair takes over a hundred times as long.
// The yardstick is measured on the same names in the same run, so a slow build or a busy machine
// changes both alike; the best of three runs of each keeps the pauses out.
TEST(ItemsTest, ManyEqualNamesTakeAboutAsLongAsSortingThem) {
  constexpr size_t kCount = 40000;
  double rename = 1e9;
  double sort = 1e9;
  for (int run = 0; run < 3; ++run) {
    auto [names, ids] = equalNames(kCount);
    std::vector<std::string> sorted = names;
    sort = std::min(sort,
                    morv::testing::threadCpuSeconds([&sorted] { std::sort(sorted.begin(), sorted.end()); }));
    rename =
        std::min(rename, morv::testing::threadCpuSeconds([&names, &ids] { makeNamesDistinct(names, ids); }));
  }
  std::printf("sort %.4f s, rename %.4f s, %.1f times as long\n", sort, rename, rename / sort);
  EXPECT_LT(rename, 25 * sort);
}

// With more than one job the items are read in slices and their records laid out in batches on
// helper threads: the file, the names, the console and the log are those of one thread, for any
// number of jobs, the slices falling anywhere among the items.
struct JobsItem {
  Members members;  // the base item's changed members; `stop` set: a text in the array instead
  Lines lines;
  std::string reports;
  bool stop = false;
};

// Each item on a line of its own, the first on line 2.
std::string jobsDesign(const std::vector<JobsItem>& items) {
  std::string out = "{\"items\": [\n";
  for (const JobsItem& item : items) out += cat(item.stop ? "\"broken\"" : itemObject(item.members), ",\n");
  return out + "]}";
}

const std::vector<JobsItem> kJobsItems = {
    {{{"identified_name", "Arrow"}, {"id", "1"}}, {{"name", "Arrow|1"}, {"id name", "Arrow"}}, ""},
    {{{"price_platinum", nullptr}}, {{"name", "Long Sword|12"}, {"cost", "0"}}, missing("price_platinum", 3)},
    {{{"identified_name", "Arrow"}, {"id", "3"}, {"ready_slot", "head"}},
     {{"name", "Arrow|3"}, {"id name", "Arrow"}},
     reported("Cannot determine readied location of head", 4)},
    {{}, {{"name", "Long Sword|12"}}, ""},
    {{{"identified_name", "Arrow"}, {"id", "5"}}, {{"name", "Arrow|5"}, {"id name", "Arrow"}}, ""},
    {{{"weapon_type", "bow"}, {"id", nullptr}},
     {{"name", "Long Sword|"}, {"weapon type", "not weapon"}},
     missing("id", 7) + reported("Cannot determine weapon type of \"bow\"", 7)},
    {{{"identified_name", "Arrow"}, {"id", "8"}, {"ready_slot", "none"}},
     {{"name", "Arrow|8"}, {"id name", "Arrow"}, {"readied location", "CANNOT"}},
     ""},
    {{{"hands_needed", nullptr}, {"bundle_quantity", nullptr}},
     {{"name", "Long Sword|12"}, {"hands to carry", "0"}},
     missing("hands_needed", 9) + missing("bundle_quantity", 9)},
    {{{"identified_name", "Arrow"}, {"id", "10"}}, {{"name", "Arrow"}, {"id name", "Arrow"}}, ""},
    {{{"identified_name", "Bolt"}, {"ready_slot", ""}},
     {{"name", "Bolt"}, {"id name", "Bolt"}},
     reported("Cannot determine readied location of ", 11)},
};

// A design read whole into one tree, as opposed to in groups.
constexpr size_t kWhole = SIZE_MAX;

// The tasks the items are spread over (the run's jobs) and the threads of the runner they are
// handed to: as many, fewer, or none (each task then runs where it is waited for).
constexpr std::pair<int, int> kJobsAndThreads[] = {{1, 0}, {2, 2},   {3, 3}, {4, 4},
                                                   {6, 6}, {16, 16}, {4, 0}, {16, 2}};

TEST(ItemsJobs, EveryNumberOfJobsGivesWhatOneGives) {
  std::string file = kHeader;
  std::string reports;
  for (size_t i = 0; i < kJobsItems.size(); ++i) {
    file += recordText(static_cast<int>(i) + 2, kJobsItems[i].lines);
    reports += kJobsItems[i].reports;
  }
  // Of the equal names, each pair of the first two holders takes the holders' ids.
  const std::vector<std::string> names = {"Arrow|1", "Long Sword|12", "Arrow|3", "Long Sword|12",
                                          "Arrow|5", "Long Sword|",   "Arrow|8", "Long Sword|12",
                                          "Arrow",   "Bolt"};
  // Read whole, or in groups of items (of one, of a few, of all in one).
  for (size_t group : {kWhole, size_t{0}, size_t{1}, size_t{3}, size_t{4}, size_t{100}}) {
    for (auto [jobs, threads] : kJobsAndThreads) {
      SCOPED_TRACE(cat("groups of ", num(static_cast<int64_t>(group)), ", jobs ", num(jobs), " on ",
                       num(threads), " threads"));
      Conversion conversion =
          group == kWhole ? Conversion(jobsDesign(kJobsItems)) : Conversion(jobsDesign(kJobsItems), group);
      conversion.useJobs(jobs, threads);
      conversion.run("items", convertItems);
      EXPECT_EQ(conversion.file("items.txt"), crlf(file));
      EXPECT_EQ(conversion.consoleText(), reports);
      EXPECT_EQ(conversion.logText(), crlf(reports));
      EXPECT_EQ(conversion.items().names(), names);
    }
  }
}

// A stop among the items: the reports of the items before it, none of those after, and the file as
// it was opened, whichever slice the stop falls in and wherever in it.
TEST(ItemsJobs, AStopAmongTheItemsEndsTheReportsThere) {
  for (size_t at : {size_t{0}, size_t{1}, size_t{4}, size_t{6}, size_t{9}}) {
    std::vector<JobsItem> items = kJobsItems;
    items.insert(items.begin() + static_cast<ptrdiff_t>(at), JobsItem{{}, {}, "", true});
    std::string reports;
    for (size_t i = 0; i < at; ++i) reports += kJobsItems[i].reports;
    // Groups of 1, 3 and 4 items put the stops at the edges of groups, and inside them.
    for (size_t group : {kWhole, size_t{1}, size_t{3}, size_t{4}}) {
      for (auto [jobs, threads] : kJobsAndThreads) {
        SCOPED_TRACE(cat("stop at ", num(static_cast<int64_t>(at)), ", groups of ",
                         num(static_cast<int64_t>(group)), ", jobs ", num(jobs), " on ", num(threads),
                         " threads"));
        Conversion conversion =
            group == kWhole ? Conversion(jobsDesign(items)) : Conversion(jobsDesign(items), group);
        conversion.useJobs(jobs, threads);
        SilentAbort stop;
        EXPECT_THROW(
            {
              try {
                conversion.run("items", convertItems);
              } catch (const SilentAbort& caught) {
                stop = caught;
                throw;
              }
            },
            SilentAbort);
        EXPECT_EQ(stop.line, static_cast<int>(at) + 2);
        EXPECT_EQ(stop.advice, cat("Element ", num(static_cast<int64_t>(at) + 1),
                                   " of \"items\" must be an object in braces, but is a value: correct it."));
        EXPECT_EQ(conversion.file("items.txt"), crlf(kHeader));
        EXPECT_EQ(conversion.consoleText(), reports);
        EXPECT_EQ(conversion.logText(), crlf(reports));
      }
    }
  }
}

}  // namespace
}  // namespace morv::textdb
