// Pieces of the expected level-file texts that tests of several layers share: a picture object and
// the "general" object of an event, each as the level file lays it out at the depth given.
#pragma once

#include <string>
#include <string_view>

namespace morv::testing {

// The indentation of a member `depth` objects deep.
inline std::string indentAt(int depth) {
  return std::string(static_cast<size_t>(depth) * 3, ' ');
}

// The member `key` holding a picture of the kinds `kinds` (as written, "SmallPicDib" for a picture
// named by a bare text) with the file name `fileName` and every other field at its default; `depth`
// is the depth of the member itself. From the key to the closing brace, no line end around them.
inline std::string pictureBlock(std::string_view key, std::string_view fileName, int depth,
                                std::string_view kinds = "SmallPicDib") {
  const std::string in = indentAt(depth + 1);
  return "\"" + std::string(key) + "\":{\n" + in + "\"picType\":[" + std::string(kinds) + "],\n" + in +
         "\"filename\":\"" + std::string(fileName) + "\",\n" + in + "\"timeDelay\":\"0\",\n" + in +
         "\"numFrame\":\"0\",\n" + in + "\"width\":\"0\",\n" + in + "\"height\":\"0\",\n" + in +
         "\"flags\":\"4\",\n" + in + "\"maxLoops\":\"1\",\n" + in + "\"style\":\"0\",\n" + in +
         "\"allowCentering\":\"true\",\n" + in + "\"useAlpha\":\"false\",\n" + in + "\"alpha\":\"0\"\n" +
         indentAt(depth) + "}";
}

// An event of a level's "events" array, written as an element at depth 0, from its opening brace
// to the closing brace of its "general": the event type, line and id, no place on the map,
// "facing" alone in "control", then `members` (each starting with ",\n" and indented as members of
// "general").
inline std::string generalWith(std::string_view eventType, std::string_view members, int line = 2,
                               int id = 0) {
  return "{\n   \"general\":{\"json Line Number\":\"" + std::to_string(line) +
         "\",\n"
         "      \"eventType\":\"" +
         std::string(eventType) +
         "\",\n"
         "      \"eventID\":\"" +
         std::to_string(id) +
         "\",\n"
         "      \"xy\":[-1,-1],\n"
         "      \"control\":{\n"
         "         \"facing\":\"Any/All Side(s)\"\n"
         "      }" +
         std::string(members) + "\n   }";
}

// The same for an event whose header holds nothing of its own.
inline std::string general(std::string_view eventType, int line = 2) {
  return generalWith(eventType, {}, line);
}

// The member "picture1" of "general" for a picture named by a bare text, whose file name the art
// map gave as `fileName`; starts with ",\n" as generalWith()'s members do.
inline std::string picture1(std::string_view fileName) {
  return ",\n" + indentAt(2) + pictureBlock("picture1", fileName, 2);
}

// The member "text" of "general"; starts with ",\n" as generalWith()'s members do.
inline std::string textMember(std::string_view text) {
  return ",\n      \"text\":\"" + std::string(text) + "\"";
}

}  // namespace morv::testing
