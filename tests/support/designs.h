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

}  // namespace morv::testing
