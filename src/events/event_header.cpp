/*
 * Carries the part that converted events share from the source object into an EventHeader and from
 * there into "general". readEventHeader looks up the event's place by id, so the level's
 * eventPlaces must be filled before it runs, then hands the conditions to readEventControl, which
 * leaves the trigger and its data to readTrigger. The word tables here turn source texts into
 * integer codes, and writeGeneral and writeControl turn those codes into target names through the
 * tables in names. Default values in the record stand for absent members, and the writers leave
 * most of them out.
 */
#include "events/event_header.h"

#include <string_view>

#include "core/abort.h"
#include "events/level_state.h"
#include "events/names.h"

namespace morv::events {

namespace {

// The source trigger texts and their codes (names::kEventTrigger). No source text gives the codes
// 17, 19 and 20 to 31.
constexpr names::Word kTriggers[] = {
    {"always", kTriggerAlways},
    {"party has special item", kTriggerHasItem},
    {"party does not have special item", kTriggerNotHaveItem},
    {"day time", 3},
    {"night time", 4},
    {"random percentage", kTriggerRandomChance},
    {"party is searching", 6},
    {"party is not searching", 7},
    {"facing direction", kTriggerFacingOnArrival},
    {"special quest complete", kTriggerQuestComplete},
    {"special quest failed", kTriggerQuestFailed},
    {"special quest in progress", kTriggerQuestInProgress},
    {"party is detecting traps", 12},
    {"party is not detecting traps", 13},
    {"party can see invisible", 14},
    {"party cannot see invisible", 15},
    {"party has class", kTriggerClassInParty},
    {"party has race", kTriggerRaceInParty},
};

// The source names sides in the order north, east, south, west; the target's names
// (names::kFacingSide) order them differently, so "East, South" is "South, East".
constexpr names::Word kFacings[] = {
    {"North", 1},
    {"South", 2},
    {"East", 3},
    {"West", 4},
    {"North, South", 5},
    {"North, East", 6},
    {"North, West", 7},
    {"East, South", 8},
    {"South, West", 9},
    {"East, West", 10},
    {"North, East, South", 11},
    {"North, South, West", 12},
    {"North, East, West", 13},
    {"East, South, West", 14},
    {"North, East, South, West", 0},
};

// Code 2, from "if does not happen", is the one readEventHeader tests to choose between the two
// chain links.
constexpr names::Word kChainTriggers[] = {
    {"always", kChainAlways},
    {"if happens", kChainIfHappens},
    {"if does not happen", kChainIfNotHappens},
};

constexpr uint32_t kZelkBinaryNotImplemented = 0x3abd;
// Negative, so it cannot collide with a trigger code, as those start at 0 and 0 itself means
// "always".
constexpr int32_t kUnknownTrigger = -1;

// The trigger and the data it carries in its trigger data member.
void readTrigger(json::Cursor& event, EventControl& control) {
  const int32_t trigger = event.compared("trigger", kTriggers, kUnknownTrigger, "Unknown event trigger type");
  // An unmatched text leaves the control untouched: a record with defaults keeps kTriggerAlways
  // and chance 100, and no trigger data is read.
  if (trigger == kUnknownTrigger) return;
  control.eventTrigger = trigger;
  // writeControl leaves out a chance of 100, so "chance" appears only when a random percentage
  // trigger supplied another number, for example 35.
  control.chance = 100;
  switch (trigger) {
    case kTriggerHasItem:
    case kTriggerNotHaveItem:
      event.textOrEmpty("trigger_Data", control.item);
      break;
    case kTriggerRandomChance:
      event.integerIfPresent("trigger_Data", control.chance);
      break;
    case kTriggerFacingOnArrival:  // lower-case d, unlike the other triggers
      // The current facing is the fallback, so an unmatched text keeps 0 in a fresh record, which
      // is written as "Any/All Side(s)". "North, East, South" gives 11, written as "North, South,
      // East".
      control.facing =
          event.compared("trigger_data", kFacings, control.facing, "Unrecognized trigger facing direction");
      break;
    case kTriggerQuestComplete:
    case kTriggerQuestFailed:
    case kTriggerQuestInProgress:
      event.integerIfPresent("trigger_Data", control.quest);
      break;
    case kTriggerClassInParty:
      event.textOrEmpty("trigger_Data", control.characterClass);
      break;
    case kTriggerRaceInParty:
      event.textOrEmpty("trigger_Data", control.race);
      break;
    // The remaining triggers, such as day time (3) or searching (6), are complete in themselves,
    // so their data member is not looked at.
    default:
      break;
  }
}

}  // namespace

void readEventControl(json::Cursor& event, EventControl& control) {
  control.onceOnly = event.lenientFlag("do_only_once");
  // A text outside the table counts as "always"; unlike the trigger and facing lookups, this one
  // passes no message.
  control.chainTrigger = event.compared("chained_event_follow", kChainTriggers, kChainAlways);
  readTrigger(event, control);
  control.spellClass = event.integer("spellClass");
  control.spellLevel = event.integer("spellLevel");
  control.scriptByteCoded = event.lenientFlag("zelkBinary");
  // Tested before "zelkData" is read, because the script is stored and written as plain text and
  // byte code must not end up in it.
  if (control.scriptByteCoded == 1) {
    abortNotImplemented(kZelkBinaryNotImplemented, event.memberLine("zelkBinary"),
                        "The event's script is byte-coded (zelkBinary is true), which the converter cannot "
                        "read: export the script as text.");
  }
  event.textOrEmpty("zelkData", control.script);
  // Both numbers start at -1, so an absent member stays distinct from 0, which writeControl does
  // write.
  event.integerIfPresent("specialItem", control.specialItem);
  event.integerIfPresent("specialKey", control.specialKey);
}

void readEventHeader(Context& context, json::Cursor& event, EventType type, EventHeader& header) {
  header.type = type;
  header.line = event.elementLine();
  header.id = event.integer("id");
  // An id that sits on no cell is not an error: x and y keep their -1, and writeGeneral writes the
  // pair all the same.
  if (const EventPlaces::Place* place = context.level.eventPlaces.find(header.id)) {
    header.x = place->first;
    header.y = place->second;
  }
  readEventControl(event, header.control);
  readPictureByName(event, "picture", header.picture1);
  readPicture(event, "picture2", header.picture2);
  event.textOrEmpty("text", header.text);
  event.textOrEmpty("text2", header.text2);
  event.textOrEmpty("text3", header.text3);
  // The source has one chained event; the chain trigger decides which of the two links it is.
  header.chainHappen = event.integer("chained_event_id");
  // Both links take the id first, then one is cleared. With id 12, "if does not happen" leaves 0
  // and 12; "always" and "if happens" leave 12 and 0.
  header.chainNotHappen = header.chainHappen;
  if (header.control.chainTrigger == kChainIfNotHappens) {
    header.chainHappen = 0;
  } else {
    header.chainNotHappen = 0;
  }
  event.int64IfPresent("timer", header.timer);
}

void writeControl(json::Writer& out, const EventControl& control) {
  const int32_t trigger = control.eventTrigger;
  out.openObject("control");
  if (control.onceOnly != 0) out.int32("onceOnly", control.onceOnly);
  if (control.chainTrigger != 0) out.enumeration("chainTrigger", control.chainTrigger, names::kChainTrigger);
  if (trigger != 0) out.enumeration("eventTrigger", trigger, names::kEventTrigger);
  // Race depends on the trigger as well as on being non-empty, whereas class, item and the other
  // texts below are written whenever they hold something.
  if ((trigger == kTriggerRaceInParty || trigger == kTriggerRaceNotInParty) && !control.race.empty()) {
    out.text("race", control.race);
  }
  out.textIfNotEmpty("class", control.characterClass);
  out.textIfNotEmpty("baseclass", control.baseclass);
  out.textIfNotEmpty("item", control.item);
  out.textIfNotEmpty("character", control.character);
  out.textIfNotEmpty("spell", control.spell);
  if (control.spellClass != 0) out.uint32("spellClass", control.spellClass);
  if (control.spellLevel != 0) out.uint32("spellLevel", control.spellLevel);
  out.textIfNotEmpty("zelkData", control.script);
  // Gender 0 is a real value, "Male", so it cannot signal absence; the trigger alone decides
  // whether the member is written.
  if (trigger == kTriggerGenderInParty || trigger == kTriggerGenderNotInParty) {
    out.enumeration("gender", control.gender, names::kGender);
  }
  // Compared with 0 rather than tested for non-zero, since quest 0 counts as a quest and -1 as
  // none.
  if (control.quest >= 0) out.int32("quest", control.quest);
  if (control.chance != 100) out.int32("chance", control.chance);
  out.enumeration("facing", control.facing, names::kFacingSide);
  if (control.specialItem >= 0) out.int32("specialItem", control.specialItem);
  if (control.specialKey >= 0) out.int32("specialKey", control.specialKey);
  if (trigger == kTriggerPartyAtXY) out.pair("partyXY", control.partyX, control.partyY);
  out.closeObject();
}

void writeGeneral(Context& context, json::Writer& out, const EventHeader& header) {
  out.openObject("general");
  out.sameLine([&] { out.int32("json Line Number", header.line); });
  out.enumeration("eventType", header.type, names::kEventType);
  out.uint32("eventID", header.id);  // the unsigned value of its 32 bits, as the engine reads ids
  out.pair("xy", header.x, header.y);
  writeControl(out, header.control);
  writePicture(context, out, "picture1", header.picture1);
  writePicture(context, out, "picture2", header.picture2);
  out.textIfNotEmpty("text", header.text);
  out.textIfNotEmpty("text2", header.text2);
  out.textIfNotEmpty("text3", header.text3);
  // An id of 0 means no link. After readEventHeader at most one of the two links is set, so at
  // most one of these members appears.
  if (header.chainHappen != 0) out.uint32("chainEventHappen", header.chainHappen);
  if (header.chainNotHappen != 0) out.uint32("chainEventNotHappen", header.chainNotHappen);
  if (header.timer != 0) out.int64("timer", header.timer);
  out.closeObject();
}

}  // namespace morv::events
