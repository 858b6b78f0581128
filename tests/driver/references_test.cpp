// The checks of what a design refers to: each reference that leads nowhere gives one warning, with the
// design line of the member that refers, the place, the value and what to do; a design whose
// references all resolve gives none. Every case runs with one job and with four: the same warnings in
// the same order, and standard output and the files as without the checks.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/messages.h"
#include "support/designs.h"
#include "support/run_process.h"
#include "support/strict_json.h"
#include "support/test_files.h"

namespace morv {
namespace {

using morv::testing::JsonValue;
using morv::testing::ProcessResult;
using morv::testing::runConverter;
using morv::testing::ScratchDir;

// A level of a 3 x 2 map, its cells on one line and each event on a line of its own. Its entry
// points are 1 and 2.
struct Level {
  int id = 1;
  // The one cell names event 1, the only event by default, so a plain level gives no warning about
  // an event off the map.
  std::string cells = R"({"x":0,"y":0,"event_id":1})";
  std::vector<std::string> events = {R"({"id":1,"type":"Text Statement","details":{}})"};
  // Spliced in right after "entry_points", so a value that is not empty must begin with a comma.
  std::string config;  // more members of "config"

  // Line breaks matter here, since the warnings are checked by line: "id" and "config" share the
  // first line, "map_grid" has the second, "events" opens on the third, and each event starts a
  // line after that.
  std::string text() const {
    std::string out = "{\"id\":" + std::to_string(id) +
                      ",\"config\":{\"name\":\"L\",\"map_width\":3,\"map_height\":2,\"entry_points\":["
                      "{\"id\":1,\"facing\":\"north\",\"x\":0,\"y\":0},{\"id\":2,\"facing\":\"east\",\"x\":2,"
                      "\"y\":1}]" +
                      config + "},\n\"map_grid\":[" + cells + "],\n\"events\":[";
    for (size_t i = 0; i < events.size(); ++i) out += (i == 0 ? "\n" : ",\n") + events[i];
    return out + "]}";
  }
};

// A design whose every reference resolves; the cases change one piece of it.
struct Design {
  // The Dagger carried here is found through the "identified_name" of the first item, not through
  // its "name", which is Knife.
  std::string monsters =
      R"([{"class":"Humanoid","name":"Orc Captain","id":"1","equip_item_00":"Dagger","equip_item_00_count":"1"}])";
  std::string spells = R"([{"id":"1","name":"Cure Light Wounds"}])";
  // Two items share the identified name Long Sword, so a reference has to tell them apart by id,
  // as in "Long Sword|40". Dagger is the only one of its name and needs no id.
  std::string items = R"([{"name":"Knife","identified_name":"Dagger","id":"3"},)"
                      "\n"
                      R"({"name":"Sword","identified_name":"Long Sword","id":"12"},)"
                      "\n"
                      R"({"name":"Sword","identified_name":"Long Sword","id":"40"}])";
  std::vector<Level> levels = {Level{}};
  // Entry point 2 is one of the two that each Level writes. The two blanks before Average belong
  // to the value, and the row is not found without them.
  std::string global = R"("start_level":1,"start_entrypoint":2,"start_equipment_level":"  Average")";

  std::string text() const {
    std::string out = "{\"art\":[],\"sounds\":[],\n\"monsters\":" + monsters + ",\n\"spells\":" + spells +
                      ",\n\"items\":" + items + ",\n\"levels\":[\n";
    for (size_t i = 0; i < levels.size(); ++i) out += (i == 0 ? "" : ",\n") + levels[i].text();
    return out + "\n],\n\"global\":{" + global + "}}\n";
  }
};

// The line of the first line of `text` holding `needle`.
int lineOf(const std::string& text, const std::string& needle) {
  const size_t at = text.find(needle);
  EXPECT_NE(at, std::string::npos) << needle;
  int line = 1;
  for (size_t i = 0; i < at && i < text.size(); ++i) line += text[i] == '\n';
  return line;
}

// `pattern` with each "{line of X}" replaced by the line of X in `design`.
std::string withLines(std::string pattern, const std::string& design) {
  for (size_t at = pattern.find("{line of "); at != std::string::npos; at = pattern.find("{line of ", at)) {
    const size_t end = pattern.find('}', at);
    // "{line of " is 9 characters long, and the needle runs to the next closing brace, so it
    // cannot hold one itself. An opening brace is fine: "{line of {"id":1,}" looks for {"id":1,
    // and thereby finds a level, since the spells write their ids in quotes.
    const std::string needle = pattern.substr(at + 9, end - at - 9);
    const std::string line = std::to_string(lineOf(design, needle));
    pattern.replace(at, end - at + 1, line);
    // Goes on behind the number just put in, so a pattern may hold several places, as the one for
    // two levels with one number does.
    at += line.size();
  }
  return pattern;
}

// One design and the exact warnings it must give. Empty warnings mean that nothing may come before
// the summary, and value is then not looked at.
struct Case {
  const char* what;
  Design design;
  std::string warnings;  // standard error before the summary, "{line of X}" for a line of the design
  std::string value;     // of the first warning's record
};

std::vector<Case> cases() {
  std::vector<Case> out;
  // Each case starts from a fresh Design that resolves completely, and change spoils one piece of
  // it. A warning that is not expected therefore points at the check and not at the rest of the
  // design.
  const auto add = [&](const char* what, const std::function<void(Design&)>& change, std::string warnings,
                       std::string value) {
    Case c{what, Design{}, std::move(warnings), std::move(value)};
    change(c.design);
    out.push_back(std::move(c));
  };
  add(
      "every reference resolves",
      [](Design& d) {
        // Every kind of member that names something, each naming what is there.
        d.levels[0].cells =
            R"({"x":0,"y":0,"event_id":1},{"x":1,"y":0,"event_id":2},{"x":2,"y":0,"event_id":3})";
        // The step event leads to event 4, which is on no cell.
        d.levels[0].config = R"(,"step_events":[{"id":"1","event_id":"4","num_steps":"3"}])";
        // Events 4 and 5 are on no cell but are led to: 4 by the "yes_event" of 1, 5 by the chain
        // of 3. The values also try the looser spellings that must resolve: "orc captain" for Orc
        // Captain, "none" for no monster, "0" for no chain, and "dest_level" 0 for the level
        // itself, whose last cell is (2, 1).
        d.levels[0].events = {
            R"({"id":1,"type":"Question Yes No","details":{"yes_event":"4","no_event":"0"}})",
            R"({"id":2,"type":"Shop","details":{"items":[{"name":"Dagger","id":"3"},{"name":"Long Sword","id":"40"}]}})",
            R"({"id":3,"type":"Combat","chained_event_id":5,"details":{"monster_1_type":"orc captain","monster_2_type":"none"}})",
            R"({"id":4,"type":"Temple","details":{"chain_event_donations":"5","spellbook":{"spellList":[{"name":"Cure Light Wounds"}]}}})",
            R"({"id":5,"type":"Teleporter","details":{"dest_level":"2","dest_entry_point":"2"}})",
            R"({"id":6,"type":"Stairs","details":{"dest_level":"0","dest_x":"2","dest_y":"1"}})"};
        // Position 1 is just behind the opening brace. This puts a chain of "0", written as a
        // string, into the Stairs event, which must count as no chain.
        d.levels[0].events.back().insert(1, R"("chained_event_id":"0",)");
        d.levels[0].cells += R"(,{"x":0,"y":1,"event_id":6})";
        // The Teleporter of event 5 goes to level 2, entry point 2, so that level has to exist.
        Level second;
        second.id = 2;
        d.levels.push_back(second);
      },
      "", "");
  add(
      "two levels with one number",
      [](Design& d) {
        Level twin;
        // The levels would otherwise read the same. This member gives the second one a text of its
        // own to be found by, while {"id":1, finds the first. The warning stands at the first
        // level, the one whose file is overwritten by the later.
        twin.config = R"(,"is_overland":0)";
        d.levels.push_back(twin);
      },
      "design.json:{line of {\"id\":1,}: warning: level 1: Two levels have the number 1: Level001.txt holds "
      "the "
      "level of line {line of \"is_overland\":0}, and the level of line {line of {\"id\":1,} is lost\n"
      "    The engine reads one file per level number: give each level an \"id\" of its own.\n",
      "1");
  // The cell names id 1, which both events have, so neither is also told to be off the map. The
  // warning stands at the later event and gives the lines of both.
  add(
      "two events with one id",
      [](Design& d) { d.levels[0].events.push_back(R"({"id":1,"type":"Vault","details":{}})"); },
      "design.json:{line of Vault}: warning: level 1, event 1 (Vault): Two events of level 1 have the id 1 "
      "(lines "
      "{line of Text Statement} and {line of Vault})\n"
      "    The engine knows an event by its id: give one of them an id that no other event of the level "
      "has.\n",
      "1");
  // Cell (2, 1) is the last of the 3 x 2 map, so only the event it names is at fault. The cells
  // share one line, which is why the message has to give the coordinates.
  add(
      "a map cell naming an event the level lacks",
      [](Design& d) { d.levels[0].cells += R"(,{"x":2,"y":1,"event_id":99})"; },
      "design.json:{line of map_grid}: warning: level 1: Map cell (2, 1) names event 99, which level 1 does "
      "not have\n"
      "    Give the cell's \"event_id\" the id of an event of the level, or 0 for none.\n",
      "99");
  // The step event's own id, 4, appears only in the message; the value recorded is the event it
  // names, 7.
  add(
      "a step event naming an event the level lacks",
      [](Design& d) { d.levels[0].config = R"(,"step_events":[{"id":"4","event_id":"7","num_steps":"3"}])"; },
      "design.json:{line of step_events}: warning: level 1: Step event \"4\" names event 7, which level 1 "
      "does not "
      "have\n"
      "    Give the step event's \"event_id\" the id of an event of the level.\n",
      "7");
  // Event 2 exists and nothing refers to it wrongly; the warning is about the lack of a cell or a
  // chain that leads to it.
  add(
      "an event that no cell names and nothing leads to",
      [](Design& d) { d.levels[0].events.push_back(R"({"id":2,"type":"Camp","details":{}})"); },
      "design.json:{line of Camp}: warning: level 1, event 2 (Camp): Event 2 is on no map cell, and nothing "
      "of "
      "level 1 leads to it\n"
      "    The engine puts it at [-1,-1], where the party never comes: put its id on a map cell "
      "(\"event_id\"), "
      "chain to it from another event, or remove it.\n",
      "2");
  add(
      "chains to events the level lacks",
      [](Design& d) {
        // The event is split over two lines so that the two warnings must give different ones:
        // each takes the line of the member that refers, not the line where the event begins.
        // "talk_event" 0 is no chain, and "escape_event" 1 leads back to the event itself, which
        // resolves. The value checked is that of the first warning, 8.
        d.levels[0].events = {
            R"({"id":1,"type":"Encounter","chained_event_follow":"if does not happen","chained_event_id":8,)"
            "\n"
            R"("details":{"combat_event":"9","talk_event":"0","escape_event":"1"}})"};
      },
      "design.json:{line of chained_event_id}: warning: level 1, event 1 (Encounter): \"chained_event_id\" "
      "chains "
      "to event 8, which level 1 does not have\n"
      "    Chain to the id of an event of the same level, or give 0 for no chain.\n"
      "design.json:{line of combat_event}: warning: level 1, event 1 (Encounter): \"combat_event\" chains to "
      "event 9, "
      "which level 1 does not have\n"
      "    Chain to the id of an event of the same level, or give 0 for no chain.\n",
      "8");
  add(
      "a destination to a level the design lacks",
      [](Design& d) {
        // With no level 9 there is no map to hold "dest_x" against, so one warning is expected and
        // not a second about the cell.
        d.levels[0].events = {
            R"({"id":1,"type":"Transfer Module","details":{"dest_level":"9","dest_x":"0"}})"};
      },
      "design.json:{line of Transfer Module}: warning: level 1, event 1 (Transfer Module): The destination "
      "is level "
      "9, which the design does not have\n"
      "    Set \"dest_level\" to the \"id\" of one of the design's levels (or 0 for the level itself).\n",
      "9");
  add(
      "a destination outside its level's map",
      [](Design& d) {
        // The edge case of the range: a map 3 wide has columns 0 to 2, so 3 is the first value
        // outside, while row 0 is inside.
        d.levels[0].events = {
            R"({"id":1,"type":"Stairs","details":{"dest_level":"1","dest_x":"3","dest_y":"0"}})"};
      },
      "design.json:{line of Stairs}: warning: level 1, event 1 (Stairs): The destination (3, 0) lies outside "
      "the 3 x "
      "2 map of level 1\n"
      "    Set \"dest_x\" and \"dest_y\" to a cell of that level's map (from 0 to its width and height less "
      "1).\n",
      "3,0");
  add(
      "a destination to an entry point its level lacks",
      [](Design& d) {
        // Level 1 exists but has only the entry points 1 and 2. The number is given here as
        // "dest_entry", where the Teleporter of the first case uses "dest_entry_point".
        d.levels[0].events = {
            R"({"id":1,"type":"Who Pays","details":{"success_action":"Teleport","dest_level":"1","dest_entry":"5"}})"};
      },
      "design.json:{line of Who Pays}: warning: level 1, event 1 (Who Pays): The destination is entry point "
      "5, which "
      "level 1 does not have\n"
      "    Set \"dest_entry_point\" to the \"id\" of one of that level's \"entry_points\", or leave it out "
      "to go to "
      "\"dest_x\" and \"dest_y\".\n",
      "5");
  add(
      "an item that items.txt lacks",
      [](Design& d) {
        // Name and id are joined with "|" in the message and in the record, although the name
        // alone is missing from the items as well.
        d.levels[0].events = {R"({"id":1,"type":"Shop","details":{"items":[{"name":"Bow","id":"77"}]}})"};
      },
      "design.json:{line of Shop}: warning: level 1, event 1 (Shop): Item \"Bow|77\" of \"items\" is not in "
      "items.txt\n"
      "    items.txt names each item by its \"identified_name\" (with \"|\" and its \"id\" where items share "
      "a "
      "name): name one of them, or add the item to \"items\".\n",
      "Bow|77");
  add(
      "a monster that monsters.txt lacks",
      [](Design& d) {
        // The monster is told in capitals, DRAGON for the design's Dragon, in the message and in
        // the record alike.
        d.levels[0].events = {R"({"id":1,"type":"Combat","details":{"monster_1_type":"Dragon"}})"};
      },
      "design.json:{line of Combat}: warning: level 1, event 1 (Combat): Monster \"DRAGON\" of "
      "\"monster_1_type\" is "
      "not in monsters.txt\n"
      "    Name a monster of \"monsters\" by its \"name\" (capitals or not), or add the monster.\n",
      "DRAGON");
  add(
      "a spell that spells.txt lacks",
      [](Design& d) {
        // The only spell of the design is Cure Light Wounds. Spells are matched exactly, unlike
        // monsters, whose case does not matter.
        d.levels[0].events = {
            R"({"id":1,"type":"Temple","details":{"spellbook":{"spellList":[{"name":"Fireball"}]}}})"};
      },
      "design.json:{line of Temple}: warning: level 1, event 1 (Temple): Spell \"Fireball\" of \"spellbook\" "
      "is not "
      "in spells.txt\n"
      "    Name a spell of \"spells\" by its \"name\", exactly, or add the spell.\n",
      "Fireball");
  add(
      "a monster's equipment that items.txt lacks",
      [](Design& d) {
        // The misspelt name is meant, and it also serves to find the line. A monster belongs to no
        // level, so the message begins with the monster and has no "level" part.
        d.monsters =
            R"([{"class":"Humanoid","name":"Orc","id":"1","equip_item_00":"Long Swrod","equip_item_00_count":"1"}])";
      },
      "design.json:{line of Long Swrod}: warning: Monster \"Orc\" carries \"Long Swrod\", which is not in "
      "items.txt\n"
      "    Give \"equip_item_00\" the \"identified_name\" of an item of \"items\" (with \"|\" and its \"id\" "
      "where "
      "items share a name), or add the item.\n",
      "Long Swrod");
  // Level 1 exists, but its entry points are 1 and 2. The value joins both numbers as "1,3", since
  // it is the pair that leads nowhere. "poor" is a row that exists and keeps the equipment out of
  // the case.
  add(
      "a start that no level has",
      [](Design& d) { d.global = R"("start_level":1,"start_entrypoint":3,"start_equipment_level":"poor")"; },
      "design.json:{line of start_level}: warning: The start (start_level 1, start_entrypoint 3) is no entry "
      "point "
      "of the design: the party starts at [0,0]\n"
      "    Set \"start_level\" to the \"id\" of a level and \"start_entrypoint\" to the \"id\" of one of its "
      "\"entry_points\".\n",
      "1,3");
  add(
      "a starting equipment level that no class has",
      [](Design& d) {
        // Only the two blanks and the capital are missing, which shows that rows are compared
        // exactly and that the advice can still name the nearest. The entry point is changed to 1,
        // which resolves too.
        d.global = R"("start_level":1,"start_entrypoint":1,"start_equipment_level":"average")";
      },
      "design.json:{line of start_level}: warning: \"start_equipment_level\" \"average\" is no row of "
      "starting "
      "equipment: every class starts with nothing\n"
      "    The rows are \"poor\", \"Modest\", \"  Average\" (with two blanks before it), \"Prosperous\" (the "
      "fighter's) or \"prosperous\", and \"prosperous +1\" to \"prosperous +4\"; the nearest is \"  "
      "Average\".\n",
      "average");
  return out;
}

TEST(References, EachThatLeadsNowhereIsAWarningWithItsPlaceAndAdvice) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    const std::string design = c.design.text();
    std::string outOfOne;
    // One job comes first, since its standard output is the measure for four.
    for (const char* jobs : {"--jobs=1", "--jobs=4"}) {
      SCOPED_TRACE(jobs);
      // A folder for each run keeps the files and the report of one from being taken for those of
      // the other.
      ScratchDir dir;
      dir.write("design.json", design);
      dir.write("MORVArtMap.txt", "");
      ProcessResult r =
          runConverter({"--no-pause", jobs, "--report", "r.jsonl", "design.json"}, "", 60, dir.path());
      // Warnings alone leave a conversion's exit code at 0; only a check turns them into 1.
      EXPECT_EQ(r.exitCode, 0) << r.err;
      const size_t summary = r.err.find("Summary: complete.\n");
      ASSERT_NE(summary, std::string::npos) << r.err;
      // The whole text before the summary is compared, so a warning too many, one missing or two
      // in another order fails, with one job and with four.
      EXPECT_EQ(r.err.substr(0, summary), withLines(c.warnings, design));
      // The warnings' records: one each, with the referring member's line and what leads nowhere.
      std::vector<JsonValue> warnings;
      const std::string records = dir.read("r.jsonl");
      // Each record is one line of JSON. The loop ends when start reaches the size of the text,
      // just behind the line end of the last record.
      for (size_t start = 0; start < records.size();) {
        const size_t end = records.find('\n', start);
        JsonValue record;
        std::string error;
        ASSERT_TRUE(morv::testing::parseJson(records.substr(start, end - start), record, error)) << error;
        // A warning carries its pattern: the message is that pattern filled in.
        EXPECT_TRUE(morv::matchesPattern(record["pattern"].text, record["message"].text))
            << record["message"].text;
        // The pattern is checked for each record read, but only warnings are kept, to be counted
        // against standard error.
        if (record["kind"].text == "warning") warnings.push_back(std::move(record));
        start = end + 1;
      }
      size_t told = 0;
      // npos is the largest size_t and so never below summary: the loop also ends when no further
      // warning is found.
      for (size_t at = r.err.find(": warning: "); at < summary; at = r.err.find(": warning: ", at + 1))
        ++told;
      EXPECT_EQ(warnings.size(), told);
      if (!warnings.empty()) {
        EXPECT_EQ(warnings[0]["value"].text, c.value);
        // For these warnings the line told is that of the member that refers, so both fields must
        // agree.
        EXPECT_EQ(warnings[0]["member_line"].number, warnings[0]["line"].number);
        EXPECT_FALSE(warnings[0]["advice"].isNull());
        // The summary's heading differs in number: one warning gets "  1 warning:", while the case
        // with two chains gets the plural form, which groups them by message.
        EXPECT_NE(r.err.find(warnings.size() == 1 ? "  1 warning:\n" : " warnings, by message:\n"),
                  std::string::npos);
      }
      // Still empty on the first pass, the one with one job, whose output is stored; the pass with
      // four jobs is compared with it.
      if (outOfOne.empty()) {
        outOfOne = r.out;
      } else {
        EXPECT_EQ(r.out, outOfOne);
      }
    }
  }
}

// The sample design with its ten faulty references mended (each replacement with the number of times
// it is made) gives no warning, and standard output as before.
TEST(References, OfTheSampleMendedAllResolve) {
  const std::string folder = std::string(MORV_SOURCE_DIR) + "/examples/sample/";
  std::string design = morv::testing::readFile(folder + "design.json");
  const struct {
    std::string from, to;
    int times;
  } mends[] = {
      {R"("equip_item_00": "Long Sword")", R"("equip_item_00": "Arrows")", 1},
      {R"({"name": "Sword", "id": "12"})", R"({"name": "Long Sword", "id": "12"})", 3},
      {R"("item_1": "Sword")", R"("item_1": "Dagger")", 2},
      {R"("yes_event": "13")", R"("yes_event": "5")", 1},
      {R"("combat_event": "4")", R"("combat_event": "10")", 1},
      {R"("chain_event_fight": "4")", R"("chain_event_fight": "10")", 1},
      {R"("restEvent": "4")", R"("restEvent": "10")", 1},
  };
  for (const auto& mend : mends) {
    int times = 0;
    // The search goes on from the start of the replacement, not from behind it. It comes to an end
    // because no new text contains the text it replaces: "Long Sword" in quotes does not hold
    // "Sword" in quotes.
    for (size_t at = design.find(mend.from); at != std::string::npos; at = design.find(mend.from, at)) {
      design.replace(at, mend.from.size(), mend.to);
      ++times;
    }
    // A changed sample shows up here, with the text concerned, and not just as a puzzling warning
    // further down.
    EXPECT_EQ(times, mend.times) << mend.from;
  }
  ScratchDir dir;
  dir.write("design.json", design);
  dir.write("MORVArtMap.txt", morv::testing::readFile(folder + "MORVArtMap.txt"));
  ProcessResult r = runConverter({"--no-pause", "design.json"}, "", 60, dir.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
  // The summary must be the very first text on standard error, so other messages are ruled out as
  // well as warnings.
  EXPECT_EQ(r.err.rfind("Summary: complete.\n", 0), 0u) << r.err;
}

// A design of `seed`'s choosing whose every reference resolves: levels of other numbers and sizes,
// events of every kind that names something, each on a cell or led to by another event, naming items
// by their identified names (a namesake with its id), monsters in any case, the spells there are, and
// destinations to levels, cells and entry points that exist.
std::string validDesign(unsigned seed) {
  // The same seed gives the same design again with the same standard library, so a failure can be
  // repeated. The distribution may choose differently in another library.
  std::mt19937 random(seed);
  // Both ends are included: pick(0, 1) is a toss between two, and an index needs size less 1 as
  // its upper end.
  const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const std::vector<std::string> monsters = {"Orc", "Skeleton Lord", "Giant Rat"};
  const std::vector<std::string> spells = {"Heal", "Magic Missile"};
  // The items' identified names as items.txt writes them: two namesakes get their ids.
  const std::vector<std::string> items = {"Dagger", "Long Sword|12", "Long Sword|40", "Arrows"};
  std::string out = "{\"art\":[],\"sounds\":[],\n\"monsters\":[";
  for (size_t i = 0; i < monsters.size(); ++i) {
    // The first monster carries the Dagger and the others Arrows, two names that no other item
    // shares, so they resolve without an id.
    out += std::string(i == 0 ? "" : ",") + "{\"class\":\"c\",\"name\":\"" + monsters[i] + "\",\"id\":\"" +
           std::to_string(i) + "\",\"equip_item_00\":\"" + (i == 0 ? "Dagger" : "Arrows") +
           "\",\"equip_item_00_count\":\"1\"}";
  }
  out += "],\n\"spells\":[{\"id\":\"1\",\"name\":\"Heal\"},{\"id\":\"2\",\"name\":\"Magic Missile\"}],\n";
  out +=
      "\"items\":[{\"name\":\"a\",\"identified_name\":\"Dagger\",\"id\":\"3\"},"
      "{\"name\":\"b\",\"identified_name\":\"Long Sword\",\"id\":\"12\"},"
      "{\"name\":\"c\",\"identified_name\":\"Long Sword\",\"id\":\"40\"},"
      "{\"name\":\"d\",\"identified_name\":\"Arrows\",\"id\":\"20\"}],\n\"levels\":[\n";
  // The numbers of a level that other levels need to refer to it.
  struct Outline {
    int id, width, height;
  };
  std::vector<Outline> levels;
  // The levels are all outlined before any is written, because a destination may lead to a later
  // one. Ids grow by 1 to 4, so they never repeat but may leave gaps, such as 2, 3, 7.
  for (int n = pick(1, 5), id = pick(1, 3); n > 0; --n, id += pick(1, 4))
    levels.push_back({id, pick(1, 12), pick(1, 12)});
  // Adds members that begin with a comma, to follow others in details. The place chosen exists:
  // each level is written with entry points 0 and 1, and a cell is picked from 0 to the width or
  // height less 1.
  const auto destination = [&](std::string& details) {
    const Outline& to = levels[static_cast<size_t>(pick(0, static_cast<int>(levels.size()) - 1))];
    details += ",\"dest_level\":\"" + std::to_string(to.id) + "\"";
    if (pick(0, 1) == 0) {
      details += ",\"dest_entry_point\":\"" + std::to_string(pick(0, 1)) + "\"";
    } else {
      details += ",\"dest_x\":\"" + std::to_string(pick(0, to.width - 1)) + "\",\"dest_y\":\"" +
                 std::to_string(pick(0, to.height - 1)) + "\"";
    }
  };
  for (size_t l = 0; l < levels.size(); ++l) {
    const Outline& level = levels[l];
    const int events = pick(1, 12);
    std::vector<int> ids;
    // Steps of 1 to 3 keep the ids of a level distinct, and they differ from the positions in the
    // list.
    for (int i = 0, id = pick(1, 5); i < events; ++i, id += pick(1, 3)) ids.push_back(id);
    // Chains stay within a level, so this picks from the ids of the level being written, possibly
    // that of the event itself.
    const auto anEvent = [&] { return std::to_string(ids[static_cast<size_t>(pick(0, events - 1))]); };
    // The first event and some others are on cells; each of the others is chained to by the event
    // before it.
    std::vector<bool> placed(ids.size());
    std::string cells;
    int cell = 0;
    // Cells are given out row by row: on a map 5 wide, cell 7 is (2, 1). The loop ends early when
    // the map is full, so on a 1 x 1 map only the first event is placed and the others depend on
    // chains.
    for (size_t i = 0; i < ids.size() && cell < level.width * level.height; ++i) {
      // Passes over about a third of the events after the first. Such an event takes no cell, so
      // cell stays where it is and placed stays false.
      if (i != 0 && pick(0, 2) == 0) continue;
      placed[i] = true;
      cells += std::string(cells.empty() ? "" : ",") + "{\"x\":" + std::to_string(cell % level.width) +
               ",\"y\":" + std::to_string(cell / level.width) + ",\"event_id\":" + std::to_string(ids[i]) +
               "}";
      ++cell;
    }
    // Both entry points lie at (0, 0), a cell that even the smallest map has. The step and rest
    // events name events of this level through anEvent.
    out += std::string(l == 0 ? "" : ",\n") + "{\"id\":" + std::to_string(level.id) +
           ",\"config\":{\"name\":\"L\",\"map_width\":" + std::to_string(level.width) +
           ",\"map_height\":" + std::to_string(level.height) +
           ",\"entry_points\":[{\"id\":0,\"facing\":\"north\",\"x\":0,\"y\":0},{\"id\":1,\"facing\":\"west\","
           "\"x\":0,\"y\":0}],\"step_events\":[{\"id\":\"1\",\"event_id\":\"" +
           anEvent() + "\",\"num_steps\":\"2\"}],\"rest_events\":[{\"id\":1,\"event_id\":" + anEvent() +
           "}]},\n\"map_grid\":[" + cells + "],\n\"events\":[";
    for (size_t i = 0; i < ids.size(); ++i) {
      // With ids 2, 4 and 7 of which only 2 is placed, 2 chains to 4 and 4 to 7. The first event
      // is always placed, so each event without a cell has one before it to lead to it.
      const std::string chain =
          i + 1 < ids.size() && !placed[i + 1] ? ",\"chained_event_id\":" + std::to_string(ids[i + 1]) : "";
      std::string type;
      std::string details;
      // A Monster event reads no chain of its own: it leads to no event.
      int kind = pick(0, 11);
      // Kind 11 is the Tavern of the default branch, which does carry the chain. Without the
      // change the next event, which has no cell, could be left with nothing leading to it and
      // give a warning.
      if (kind == 9 && !chain.empty()) kind = 11;
      switch (kind) {
        case 0:
          type = "Question Yes No";
          details = "\"yes_event\":\"" + anEvent() + "\",\"no_event\":\"0\"";
          break;
        case 1:
          type = "Shop";
          // None of the items has the id 9, so the name has to be enough, also for the namesakes,
          // whose names already end in "|12" or "|40".
          details = "\"items\":[{\"name\":\"" + items[static_cast<size_t>(pick(0, 3))] + "\",\"id\":\"9\"}]";
          break;
        case 2:
          type = pick(0, 1) == 0 ? "Combat" : "Pick One Combat";
          // The lower-case name must find Skeleton Lord, and "none" must not be taken for a
          // monster.
          details = "\"monster_1_type\":\"" + (pick(0, 1) == 0 ? monsters[0] : std::string("skeleton lord")) +
                    "\",\"monster_2_type\":\"none\"";
          break;
        case 3:
          type = "Temple";
          details = "\"chain_event_donations\":\"" + anEvent() +
                    "\",\"spellbook\":{\"spellList\":[{\"name\":\"" +
                    spells[static_cast<size_t>(pick(0, 1))] + "\"}]}";
          break;
        case 4:
          type = pick(0, 1) == 0 ? "Teleporter" : "Stairs";
          destination(details);
          // The destination is all there is in details here, so its leading comma has to go for
          // the JSON to be valid.
          details.erase(0, 1);
          break;
        case 5:
          type = "Enter Password";
          details = "\"success_action\":\"Chain Event\",\"success_event\":\"" + anEvent() +
                    "\",\"fail_action\":\"Teleport\"";
          // Here the destination follows other members and keeps its comma.
          destination(details);
          break;
        case 6:
          type = "Encounter";
          details = "\"combat_event\":\"" + anEvent() + "\",\"talk_event\":\"0\",\"escape_event\":\"" +
                    anEvent() + "\"";
          break;
        case 7:
          type = "Give Treasure";
          // "none" and an empty string both stand for no item and must give no warning.
          details = "\"item_1\":\"" + items[static_cast<size_t>(pick(0, 3))] +
                    "\",\"item_2\":\"none\",\"item_3\":\"\"";
          break;
        case 8:
          type = "Random";
          details = "\"possibleChain\":{\"chain\":\"" + anEvent() + "\",\"chance\":\"50\"}";
          break;
        case 9:
          type = "Monster";
          // Arrows has the id 20 in the items, so the possession must resolve by its name in spite
          // of the id 1. GIANT RAT tries the monster's name in capitals.
          details = "\"name\":\"GIANT RAT\",\"possessions\":[{\"name\":\"Arrows\",\"id\":\"1\"}]";
          break;
        case 10:
          type = "Guided Tour";
          // The starting place is picked within this level's own map, not within that of another
          // level as a destination may be.
          details = "\"start_loc_use\":\"true\",\"start_loc_x\":\"" +
                    std::to_string(pick(0, level.width - 1)) + "\",\"start_loc_y\":\"" +
                    std::to_string(pick(0, level.height - 1)) + "\"";
          break;
        default:
          type = "Tavern";
          details = "\"chain_event_fight\":\"" + anEvent() + "\",\"chain_event_drunk\":\"0\"";
          break;
      }
      out += std::string(i == 0 ? "\n" : ",\n") + "{\"id\":" + std::to_string(ids[i]) + ",\"type\":\"" +
             type + "\"" + chain + ",\"details\":{" + details + "}}";
    }
    out += "]}";
  }
  // The start is on the last level, which exists because at least one is made, and at entry point
  // 1, which each level has. "prosperous +2" is one of the rows of starting equipment.
  out += "\n],\n\"global\":{\"start_level\":" + std::to_string(levels.back().id) +
         ",\"start_entrypoint\":1,\"start_equipment_level\":\"prosperous +2\"}}\n";
  return out;
}

TEST(References, OfGeneratedValidDesignsAllResolve) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    ScratchDir dir;
    const std::string design = validDesign(seed);
    dir.write("design.json", design);
    dir.write("MORVArtMap.txt", "");
    // Odd seeds run with one job and even seeds with four, ten designs each; unlike in the table
    // of cases, the two are not compared on the same design.
    ProcessResult r = runConverter({"--no-pause", seed % 2 == 0 ? "--jobs=4" : "--jobs=1", "design.json"}, "",
                                   60, dir.path());
    EXPECT_EQ(r.exitCode, 0);
    // The design is printed with the failure, since its scratch folder lives only as long as this
    // pass of the loop.
    EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err << design;
  }
}

// A check of the design counts warnings as reports: exit code 1 for a design whose only fault is a
// reference that leads nowhere.
TEST(References, MakeACheckExitWithOne) {
  std::string design = morv::testing::completeDesign();
  const std::string noMonsters = "\"monsters\": []";
  // The design has no items, so the Bow leads nowhere and is its only fault. Its empty "monsters"
  // must be written exactly as in noMonsters, or replace throws std::out_of_range.
  design.replace(
      design.find(noMonsters), noMonsters.size(),
      R"("monsters": [{"class":"Humanoid","name":"Orc","id":"1","equip_item_00":"Bow","equip_item_00_count":"1"}])");
  ScratchDir dir;
  dir.write("design.json", design);
  dir.write("MORVArtMap.txt", "");
  ProcessResult r = runConverter({"--no-pause", "--check", "design.json"}, "", 60, dir.path());
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("  1 warning:\n"), std::string::npos) << r.err;
  // The summary keeps warnings apart from reports: it counts the one warning and still says that
  // there are no reports, although the exit code is 1.
  EXPECT_NE(r.err.find("  No reports and no other messages.\n"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace morv
