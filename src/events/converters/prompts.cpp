/*
 * Converts the details of six event kinds into target fields and stops the run for a seventh. For
 * five of them read() takes members from the cursor into the event, and writeParticular() later
 * writes the fields that belong to that kind alone. Texts and picture names go into the shared
 * header, which no function here writes. Rest has no event struct: convertRest reads and writes in
 * one call. Where a read() calls setQuiet(), the place of that call matters, because absent
 * members looked up before it can still be reported.
 */
#include "events/converters/prompts.h"

#include <cstdio>
#include <string_view>

#include "core/abort.h"
#include "events/names.h"
#include "events/picture.h"

namespace morv::events {

namespace {

constexpr uint32_t kTourNotImplemented = 0x551;
constexpr int kSoundKeys = 10;
constexpr int kMessages = 5;

// The distance texts of a text statement; these differ from the distance names written.
constexpr std::array<names::Word, 4> kStatementDistances = {{
    {"close", 0},
    {"Nearby", 1},
    {"FarAway", 2},
    {"far away", 2},
}};

// The number becomes a single character, so n has to stay within 1 to 9: messageKey(3, "text")
// gives "message_3_text", while 10 would put a ':' in the key.
std::string messageKey(int n, std::string_view what) {
  std::string key = "message_";
  key += static_cast<char>('0' + n);
  key += '_';
  key.append(what);
  return key;
}

}  // namespace

void QuestionYesNoEvent::read(Context& /*context*/, json::Cursor& details) {
  details.enumeration("yes_action", names::kPostChainAction, yesChainAction);
  // From here on absent members pass without a report. "yes_action" is looked up before this call,
  // so its absence can still be reported.
  details.setQuiet();
  details.integerInto("yes_event", yesChain);
  details.enumeration("no_action", names::kPostChainAction, noChainAction);
  details.integerInto("no_event", noChain);
  details.textIfPresent("text", header.text);
  details.textIfPresent("picture", header.picture1.fileName);
}

void QuestionYesNoEvent::writeParticular(Context& /*context*/, json::Writer& out) const {
  out.enumeration("yesChainAction", yesChainAction, names::kPostChainAction);
  // An id of 0 stands for no chained event, so the member is left out; the action is written
  // either way.
  if (yesChain != 0) out.uint32("yesChain", yesChain);
  out.enumeration("noChainAction", noChainAction, names::kPostChainAction);
  if (noChain != 0) out.uint32("noChain", noChain);
}

// Slot i takes the (i+1)-th member "possibleChain"; the slots end with the members.
void RandomEvent::read(Context& /*context*/, json::Cursor& details) {
  for (size_t i = 0; i < possibleChains.size(); ++i) {
    // With fewer than 13 members the loop ends on a failed lookup. That is the normal way out, so
    // it must not be reported.
    details.setQuiet();
    if (!details.enterObject("possibleChain", i)) break;
    details.integerInto("chain", possibleChains[i].chain);
    details.integerInto("chance", possibleChains[i].chance);
    // Returns to "details" so that the next index is counted there. The break above needs no
    // leave() because nothing was entered.
    details.leave();
  }
}

void RandomEvent::writeParticular(Context& /*context*/, json::Writer& out) const {
  for (const PossibleChain& slot : possibleChains) {
    // Half-filled slots are dropped and later ones close up: if slots 0 and 2 are usable and slot
    // 1 has chance 0, two members are written, one after the other.
    if (slot.chance == 0 || slot.chain == 0) continue;
    out.compactObject("possibleChain", [&] {
      out.uint32("chain", slot.chain);
      out.uint8("chance", slot.chance);
    });
  }
}

void RemoveNpcEvent::read(Context& /*context*/, json::Cursor& details) {
  details.enumeration("picture_distance", names::kDistance, distance);
  details.textIfPresent("picture", header.picture1.fileName);
  details.textIfPresent("if_npc_in_party", character);
  details.textIfPresent("text", header.text);
}

void RemoveNpcEvent::writeParticular(Context& /*context*/, json::Writer& out) const {
  out.enumeration("distance", distance, names::kDistance);
  out.text("character", character);
}

// Nothing makes the cursor quiet, so every absent key of the ten is reported.
void SoundsEvent::read(Context& /*context*/, json::Cursor& details) {
  for (int n = 1; n <= kSoundKeys; ++n) {
    char key[16];
    // The number is padded to two digits: 1 gives "sound_01" and 10 gives "sound_10". Both take 8
    // characters and the terminator, well within the buffer.
    std::snprintf(key, sizeof key, "sound_%02d", n);
    std::string sound;
    // Only sounds that are found are appended, so the list has no gaps and its positions don't
    // match the key numbers. Nothing clears the list first, so a second read() would add to it.
    if (details.textIfPresent(key, sound)) sounds.push_back(std::move(sound));
  }
}

void SoundsEvent::writeParticular(Context& /*context*/, json::Writer& out) const {
  out.openArray("sounds");
  for (const std::string& sound : sounds) {
    // Array elements have no key, so the separator is asked for by hand before every element, the
    // first included.
    out.elementSeparator();
    out.text(json::Key::none(), sound);
  }
  out.closeArray();
}

// The messages are appended to the event's text: "/b" where highlighting starts, "/w" where it
// ends, "/n" after a message that waits for return; empty messages leave no trace.
void TextStatementEvent::read(Context& /*context*/, json::Cursor& details) {
  // The views own no characters; the text behind them must stay alive until the loop below has
  // appended it.
  std::array<std::string_view, kMessages> messages;
  std::array<bool, kMessages> hitReturn{};
  std::array<bool, kMessages> highlight{};
  for (int n = 0; n < kMessages; ++n) messages[n] = details.text(messageKey(n + 1, "text"));
  for (int n = 0; n < kMessages; ++n) hitReturn[n] = details.truth(messageKey(n + 1, "hit_return"));
  for (int n = 0; n < kMessages; ++n) highlight[n] = details.truth(messageKey(n + 1, "highlight"));
  forceBackup = details.lenientFlag("force_backup_one_step");
  const std::string_view distanceText = details.text("picture_distance");

  // Holds the highlight state at the end of the text so far, so marks appear only where it
  // changes. Plain "A" with return, highlighted "B" and plain "C" give "A/n/bB/wC".
  bool highlighted = false;
  for (int n = 0; n < kMessages; ++n) {
    // Skipping before the flags are looked at keeps the state of the last message with text.
    // Highlighted messages 1 and 3 around an empty 2 therefore share one "/b".
    if (messages[n].empty()) continue;
    if (highlight[n] != highlighted) {
      header.text.append(highlight[n] ? "/b" : "/w");
      highlighted = highlight[n];
    }
    header.text.append(messages[n]);
    if (hitReturn[n]) header.text.append("/n");
  }

  // Clears whatever the header held for this picture, so that only what the next call sets
  // remains.
  header.picture1 = PictureData{};
  readPictureByName(details, "picture", header.picture1);

  const names::Word* word = names::matchWord(distanceText, kStatementDistances);
  if (word == nullptr) {
    // An unknown text is reported but doesn't stop the conversion; the event gets 0, the same
    // value as "close".
    details.report("Cannot determine Picture distance");
    distance = 0;
  } else {
    distance = word->value;
  }
}

void TextStatementEvent::writeParticular(Context& /*context*/, json::Writer& out) const {
  out.truth("waitForReturn", waitForReturn);
  out.truth("forceBackup", forceBackup);
  out.truth("highLightText", highLightText);
  // The value found through kStatementDistances is written through a different table, so its
  // values 0 to 2 must remain valid entries of names::kDistance.
  out.enumeration("distance", distance, names::kDistance);
  out.textIfNotEmpty("sound", sound);
}

// Without "restEvent" the settings are looked up in "details" itself.
void convertRest(Context& /*context*/, json::Cursor& /*event*/, json::Cursor& details, json::Writer& out,
                 EventType /*type*/) {
  // All five settings start at 0 and all five are written, so a setting absent from the source
  // comes out as 0.
  RestSettings rest;
  const bool entered = details.enterObject("restEvent");
  details.integerInto("allowResting", rest.allowResting);
  details.integerInto("restEvent", rest.restEvent);
  details.integerInto("chance", rest.chance);
  details.integerInto("everyMin", rest.everyMin);
  details.integerInto("prevMinChecked", rest.prevMinChecked);
  // Only a successful enterObject() may be undone; in the fallback case the cursor never moved.
  if (entered) details.leave();

  out.openObject("restEvent");
  out.int32("allowResting", rest.allowResting);
  out.uint32("restEvent", rest.restEvent);
  out.int32("chance", rest.chance);
  out.int32("everyMin", rest.everyMin);
  out.int32("prevMinChecked", rest.prevMinChecked);
  out.closeObject();
}

void convertTour(Context& /*context*/, json::Cursor& /*event*/, json::Cursor& /*details*/,
                 json::Writer& /*out*/, EventType /*type*/) {
  abortNotImplemented(kTourNotImplemented);
}

}  // namespace morv::events
