// Designs for tests of the whole run.
#pragma once

#include <cstdio>
#include <string>

namespace morv::testing {

// A design in which every stage finds every member it looks for at the top of the design, with no
// records and no levels: a run on it prints nothing but the banner and the prompts.
inline std::string completeDesign() {
  std::string global =
      "    \"design_name\": \"Test\",\n    \"start_level\": 1,\n    \"start_entrypoint\": 0,\n"
      "    \"start_experience\": 0,\n    \"start_platinum\": 0,\n    \"start_gem\": 0,\n    "
      "\"start_jewelry\": 0,\n"
      "    \"start_equipment_level\": \"poor\"";
  char name[40];
  for (int n = 1; n <= 12; ++n) {
    std::snprintf(name, sizeof name, "special_item_%03d", n);
    global += std::string(",\n    \"") + name + "\": \"\"";
  }
  for (int n = 1; n <= 8; ++n) {
    std::snprintf(name, sizeof name, "special_key_%03d", n);
    global += std::string(",\n    \"") + name + "\": \"\"";
  }
  return "{\n  \"art\": [],\n  \"sounds\": [],\n  \"monsters\": [],\n  \"spells\": [],\n  \"items\": [],\n"
         "  \"levels\": [],\n  \"global\": {\n" +
         global + "\n  }\n}\n";
}

// A design of several thousand lines and lists (with 400 cells a level), most of them in its levels: texts
// with backslashes and quotes, empty and nested containers, members of one name, unquoted values ended by
// line ends.
inline std::string levelsHeavyDesign(int cellsPerLevel = 400) {
  std::string out = "{\"monsters\": [\n";
  for (int i = 0; i < 600; ++i)
    out += "  {\"name\": \"Orc \\\"" + std::to_string(i) + "\\\"\", \"hp\": 7},\n";
  out += "],\n\"levels\": [\n";
  for (int level = 1; level <= 4; ++level) {
    out += " {\"id\": " + std::to_string(level) + ", \"config\": {\"name\": L\\ " + std::to_string(level) +
           "\n, \"map_width\": 10},\n  \"map_grid\": [\n";
    for (int i = 0; i < cellsPerLevel; ++i) {
      out += "   {\"x\": " + std::to_string(i % 10) + ", \"y\": " + std::to_string(i / 10) +
             ", \"walls\": [\"a\\\\b\", [], {}], \"x\": dup},\n";
    }
    out += "  ],\n  \"events\": [{\"type\": \"Text\", \"text\": \"say \\\"hi\\\"\\\n twice\"}]},\n";
  }
  out +=
      " 5, \"a \\\"text\\\" level\", [ {\"in\": \"an array\"} ]\n],\n\"global\": {\"design_name\": "
      "\"G\\\"\"}}\n";
  return out;
}

// A monster (`missing` leaves out its "class") and a spell (`missing` leaves out its
// "range_squares_added_per_level") with every member the conversion reads, named "Monster <n>" and
// "Spell <n>".
inline std::string monsterRecord(int n, bool missing = false, const std::string& extra = {}) {
  const std::string id = std::to_string(n);
  return std::string(missing ? "{" : R"({"class":"c",)") + R"("name":"Monster )" + id + R"(","id":")" + id +
         R"(","icon_index":"1","ability_intelligence_base":"2","armor_class_base":"3","movement_base":"4",)"
         R"("thaco_base":"5","magic_resist_base_percent":"6","size_icon":"7","morale_base":"8",)"
         R"("experience_current":"9","undead_type":"none")" +
         extra + "}";
}

inline std::string spellRecord(int n, bool missing = false) {
  const std::string id = std::to_string(n);
  return R"({"id":)" + id + R"(,"name":"Spell )" + id +
         R"(","save_result":"r","spell_level":1,"target_area_square_size":1,"target_min_count":1,)"
         R"("unsure_byte":0,"spell_book":"b","target_friendly":"1","cast_in_camp":"1","cast_in_combat":"0",)"
         R"("save_vs":"v","special_ability":"s","target_type":"t","cast_time_in_segments":1,)"
         R"("duration_base_rounds":1,"duration_rounds_added_per_level":0,"target_max_count":1,)"
         R"("cast_priority":1,"combat_only":"0","non_combat_targeting":"n","range_base_squares":1)" +
         std::string(missing ? "" : R"(,"range_squares_added_per_level":0)") + "}";
}

}  // namespace morv::testing
