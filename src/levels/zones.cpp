/*
 * Writes the "zones" and "stepEvents" arrays of a level from its "config" object. Both go through
 * writeArray, which opens one output object per source element and has writeZone or writeStepEvent
 * fill it. A zone takes only its id, message and name from the source; its pictures come from the
 * camp and treasure art in context.level, which must be read before writeZones runs.
 */
#include "levels/zones.h"

#include <array>
#include <cstdint>
#include <string>

#include "core/text.h"
#include "events/level_state.h"
#include "events/picture.h"

namespace morv::levels {

namespace {

// A picture named by one of the level's art slots.
events::PictureData slotPicture(const std::string& name) {
  events::PictureData picture;
  picture.fileName = name;
  picture.kinds = name.empty() ? 0 : events::kSmallPicKinds;
  return picture;
}

void writeZone(Context& context, json::Cursor& zone, json::Writer& out) {
  const int32_t id = zone.integer("id");
  out.int32("id", id);
  out.text("zoneMsg", zone.text("message"));
  std::string_view name = zone.text("name");
  // A zone without a name gets one from its id: id 3 gives "Zone 3".
  out.text("zoneName", name.empty() ? cat("Zone ", num(id)) : std::string(name));
  out.text("summonedMonster", "");
  out.int32("addedTurningDifficulty", 0);
  out.text("allowMap", "Area Mapping");
  out.truth("AllowMagic", true);
  out.truth("AllowAutoDarken", true);
  out.text("indoorCombatArt", "combat_Dungeon.png");
  out.text("outdoorCombatArt", "combat_Wilderness.png");
  out.openObject("sounds");
  out.truth("useNightMusic", false);
  out.int32("startTime", 1800);
  out.int32("endTime", 600);
  out.closeObject();
  events::writePicture(context, out, "campArt", slotPicture(context.level.campArt));
  events::writePicture(context, out, "treasurePicture", slotPicture(context.level.treasureArt));
  out.openObject("restEvent");
  out.int32("allowResting", 1);
  out.int32("restEvent", 0);
  out.int32("chance", 0);
  out.int32("everyMin", 0);
  out.int32("prevMinChecked", 0);
  out.closeObject();
}

void writeStepEvent(json::Cursor& step, json::Writer& out, LevelReferences* references) {
  const std::string_view id = step.text("id");
  const std::string_view event = step.text("event_id");
  out.text("id", id);
  out.text("event", event);
  if (references != nullptr) {
    // The event is written as the source text, while the notes take its number for the check
    // against the level's event ids. A 0 names no event and is not noted, or checkCells would warn
    // of it.
    const uint32_t target = static_cast<uint32_t>(json::Cursor::leadingInt32(event));
    if (target != 0) references->steps.push_back({step.elementLine(), std::string(id), target});
  }
  out.text("steps", step.text("num_steps"));
  std::array<int32_t, 16> triggers{};
  // The source members count from 1 and the list from 0: "enabled_zone_1" goes to triggers[0],
  // "enabled_zone_16" to triggers[15].
  for (size_t n = 1; n <= triggers.size(); ++n) triggers[n - 1] = step.integer(cat("enabled_zone_", num(n)));
  out.intList("triggers", triggers);
}

// Walks the config array `source` and writes one object per element into the array `key`.
template <typename WriteElement>
void writeArray(const json::Cursor& config, std::string_view source, std::string_view key, json::Writer& out,
                WriteElement writeElement) {
  // Enters the array on a copy, so the caller's cursor stays where it is for the next array. The
  // element's object is opened and closed here, so writeElement writes members only.
  json::Cursor elements = config.copy();
  elements.enterArray(source);
  out.openArray(key);
  elements.forEachElement([&](json::Cursor& element) {
    out.openElement();
    writeElement(element);
    out.closeObject();
  });
  out.closeArray();
}

}  // namespace

void writeZones(Context& context, const json::Cursor& config, json::Writer& out) {
  writeArray(config, "zones", "zones", out, [&](json::Cursor& zone) { writeZone(context, zone, out); });
}

void writeStepEvents(const json::Cursor& config, json::Writer& out, LevelReferences* references) {
  writeArray(config, "step_events", "stepEvents", out,
             [&](json::Cursor& step) { writeStepEvent(step, out, references); });
}

}  // namespace morv::levels
