// Pieces of expected event texts that several converter tests share, each as the level file holds
// it (indented as the fixture's events are).
#pragma once

#include <string>
#include <string_view>

namespace morv::events::testing {

// A "general" like general(), with `more` (members after "control", each starting with ",\n")
// before its closing brace.
inline std::string generalWith(std::string_view eventType, std::string_view more, int line = 2) {
  return "{\n   \"general\":{\"json Line Number\":\"" + std::to_string(line) +
         "\",\n"
         "      \"eventType\":\"" +
         std::string(eventType) +
         "\",\n"
         "      \"eventID\":\"0\",\n"
         "      \"xy\":[-1,-1],\n"
         "      \"control\":{\n"
         "         \"facing\":\"Any/All Side(s)\"\n"
         "      }" +
         std::string(more) + "\n   }";
}

// The member "picture1" of a "general" for a picture named by a bare text, its file name mapped.
inline std::string picture1(std::string_view fileName) {
  return ",\n"
         "      \"picture1\":{\n"
         "         \"picType\":[SmallPicDib],\n"
         "         \"filename\":\"" +
         std::string(fileName) +
         "\",\n"
         "         \"timeDelay\":\"0\",\n"
         "         \"numFrame\":\"0\",\n"
         "         \"width\":\"0\",\n"
         "         \"height\":\"0\",\n"
         "         \"flags\":\"4\",\n"
         "         \"maxLoops\":\"1\",\n"
         "         \"style\":\"0\",\n"
         "         \"allowCentering\":\"true\",\n"
         "         \"useAlpha\":\"false\",\n"
         "         \"alpha\":\"0\"\n"
         "      }";
}

// An item as an element of a list that is a member of "particular".
inline std::string item(int key, std::string_view itemId, int quantity) {
  return "         {\n"
         "            \"key\":\"" +
         std::to_string(key) +
         "\",\n"
         "            \"itemID\":\"" +
         std::string(itemId) +
         "\",\n"
         "            \"ready\":\"0\",\n"
         "            \"quantity\":\"" +
         std::to_string(quantity) +
         "\",\n"
         "            \"identified\":\"0\",\n"
         "            \"charges\":\"1\",\n"
         "            \"cursed\":\"0\",\n"
         "            \"paid\":\"0\"\n"
         "         }";
}

}  // namespace morv::events::testing
