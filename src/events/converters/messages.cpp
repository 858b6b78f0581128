#include "events/converters/messages.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "events/names.h"
#include "events/picture.h"

namespace morv::events {

namespace {

constexpr int kSoundKeys = 10;
constexpr size_t kMessages = 5;

struct Message {
  std::string_view text;
  bool hitReturn = false;
  bool highlight = false;
};

// Appends the messages to `text`: "/b" where highlighting starts, "/w" where it ends, "/n" after a
// message that waits for return; empty messages leave no trace.
void appendMarked(std::string& text, std::span<const Message> messages) {
  bool highlighted = false;
  for (const Message& message : messages) {
    if (message.text.empty()) continue;
    if (message.highlight != highlighted) {
      text.append(message.highlight ? "/b" : "/w");
      highlighted = message.highlight;
    }
    text.append(message.text);
    if (message.hitReturn) text.append("/n");
  }
}

// The distance texts of a text statement; these differ from the distance names written.
constexpr std::array<names::Word, 4> kStatementDistances = {{
    {"close", 0},
    {"Nearby", 1},
    {"FarAway", 2},
    {"far away", 2},
}};

}  // namespace

// The messages are read all texts first, then every "hit return", then every "highlight", and
// appended to the event's text.
void TextStatementEvent::read(json::Cursor& details) {
  std::array<Message, kMessages> messages;
  for (size_t n = 1; n <= kMessages; ++n)
    messages[n - 1].text = details.text(numberedKey("message_", n, "_text"));
  for (size_t n = 1; n <= kMessages; ++n)
    messages[n - 1].hitReturn = details.truth(numberedKey("message_", n, "_hit_return"));
  for (size_t n = 1; n <= kMessages; ++n)
    messages[n - 1].highlight = details.truth(numberedKey("message_", n, "_highlight"));
  forceBackup = details.lenientFlag("force_backup_one_step");
  const std::string_view distanceText = details.text("picture_distance");
  appendMarked(header.text, messages);

  header.picture1 = PictureData{};
  readPictureByName(details, "picture", header.picture1);

  const names::Word* word = names::matchWord(distanceText, kStatementDistances);
  if (word == nullptr) {
    details.reportValue("Cannot determine Picture distance", "picture_distance", distanceText);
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
