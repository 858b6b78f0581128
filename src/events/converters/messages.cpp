#include "events/converters/messages.h"

#include <array>
#include <string_view>

#include "events/names.h"
#include "events/picture.h"

namespace morv::events {

namespace {

constexpr int kSoundKeys = 10;
constexpr int kMessages = 5;

// The distance texts of a text statement; these differ from the distance names written.
constexpr std::array<names::Word, 4> kStatementDistances = {{
    {"close", 0},
    {"Nearby", 1},
    {"FarAway", 2},
    {"far away", 2},
}};

}  // namespace

// The messages are appended to the event's text: "/b" where highlighting starts, "/w" where it
// ends, "/n" after a message that waits for return; empty messages leave no trace.
void TextStatementEvent::read(json::Cursor& details) {
  std::array<std::string_view, kMessages> messages;
  std::array<bool, kMessages> hitReturn{};
  std::array<bool, kMessages> highlight{};
  for (int n = 0; n < kMessages; ++n) messages[n] = details.text(numberedKey("message_", n + 1, "_text"));
  for (int n = 0; n < kMessages; ++n)
    hitReturn[n] = details.truth(numberedKey("message_", n + 1, "_hit_return"));
  for (int n = 0; n < kMessages; ++n)
    highlight[n] = details.truth(numberedKey("message_", n + 1, "_highlight"));
  forceBackup = details.lenientFlag("force_backup_one_step");
  const std::string_view distanceText = details.text("picture_distance");

  bool highlighted = false;
  for (int n = 0; n < kMessages; ++n) {
    if (messages[n].empty()) continue;
    if (highlight[n] != highlighted) {
      header.text.append(highlight[n] ? "/b" : "/w");
      highlighted = highlight[n];
    }
    header.text.append(messages[n]);
    if (hitReturn[n]) header.text.append("/n");
  }

  header.picture1 = PictureData{};
  readPictureByName(details, "picture", header.picture1);

  const names::Word* word = names::matchWord(distanceText, kStatementDistances);
  if (word == nullptr) {
    details.report("Cannot determine Picture distance");
    distance = 0;
  } else {
    distance = word->value;
  }
}

void TextStatementEvent::writeParticular(json::Writer& out) const {
  out.truth("waitForReturn", waitForReturn);
  out.truth("forceBackup", forceBackup);
  out.truth("highLightText", highLightText);
  out.enumeration("distance", distance, names::kDistance);
  out.textIfNotEmpty("sound", sound);
}

// Nothing makes the cursor quiet, so every absent key of the ten is reported.
void SoundsEvent::read(json::Cursor& details) {
  for (int n = 1; n <= kSoundKeys; ++n) {
    std::string sound;
    if (details.textIfPresent(numberedKey("sound_", n, {}, 2), sound)) sounds.push_back(std::move(sound));
  }
}

void SoundsEvent::writeParticular(json::Writer& out) const {
  out.openArray("sounds");
  for (const std::string& sound : sounds) {
    out.element(sound);
  }
  out.closeArray();
}

}  // namespace morv::events
