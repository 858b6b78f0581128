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

}  // namespace morv::testing
