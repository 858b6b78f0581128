#include "events/event_header.h"

#include <array>
#include <string_view>

#include "core/abort.h"
#include "json/names.h"

namespace morv::events {

namespace {

// What a source trigger carries in its trigger data member, and where it goes.
enum class TriggerData { kNone, kItem, kChance, kFacing, kQuest, kClass, kRace };

struct TriggerRow {
  std::string_view source;
  int32_t code;
  TriggerData data;
};

constexpr std::array<TriggerRow, 18> kTriggers = {{
    {"always", kTriggerAlways, TriggerData::kNone},
    {"party has special item", kTriggerHasItem, TriggerData::kItem},
    {"party does not have special item", kTriggerNotHaveItem, TriggerData::kItem},
    {"day time", 3, TriggerData::kNone},
    {"night time", 4, TriggerData::kNone},
    {"random percentage", kTriggerRandomChance, TriggerData::kChance},
    {"party is searching", 6, TriggerData::kNone},
    {"party is not searching", 7, TriggerData::kNone},
    {"facing direction", kTriggerFacingOnArrival, TriggerData::kFacing},
    {"special quest complete", kTriggerQuestComplete, TriggerData::kQuest},
    {"special quest failed", kTriggerQuestFailed, TriggerData::kQuest},
    {"special quest in progress", kTriggerQuestInProgress, TriggerData::kQuest},
    {"party is detecting traps", 12, TriggerData::kNone},
    {"party is not detecting traps", 13, TriggerData::kNone},
    {"party can see invisible", 14, TriggerData::kNone},
    {"party cannot see invisible", 15, TriggerData::kNone},
    {"party has class", kTriggerClassInParty, TriggerData::kClass},
    {"party has race", kTriggerRaceInParty, TriggerData::kRace},
}};

struct FacingRow {
  std::string_view source;
  int32_t code;  // names::kFacingSide
};

// The source names sides in the order north, east, south, west; the target's names order them
// differently, so "East, South" is "South, East".
constexpr std::array<FacingRow, 15> kFacings = {{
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
}};

constexpr uint32_t kZelkBinaryNotImplemented = 0x3abd;

int32_t chainTriggerOf(std::string_view text) {
  if (text == "if happens") return kChainIfHappens;
  if (text == "if does not happen") return kChainIfNotHappens;
  return kChainAlways;  // "always" and anything else
}

void readFacing(json::Cursor& event, EventControl& control) {
  std::string_view text = event.text("trigger_data");  // lower-case d, unlike the other triggers
  for (const FacingRow& row : kFacings) {
    if (row.source == text) {
      control.facing = row.code;
      return;
    }
  }
  event.report("Unrecognized trigger facing direction");
}

void readTrigger(json::Cursor& event, EventControl& control) {
  std::string_view text = event.text("trigger");
  const TriggerRow* found = nullptr;
  for (const TriggerRow& row : kTriggers) {
    if (row.source == text) {
      found = &row;
      break;
    }
  }
  if (found == nullptr) {
    event.report("Unknown event trigger type");
    return;
  }
  control.eventTrigger = found->code;
  control.chance = 100;
  switch (found->data) {
    case TriggerData::kNone:
      break;
    case TriggerData::kItem:
      event.textInto("trigger_Data", control.item);
      break;
    case TriggerData::kChance:
      event.integerInto("trigger_Data", control.chance);
      break;
    case TriggerData::kFacing:
      readFacing(event, control);
      break;
    case TriggerData::kQuest:
      event.integerInto("trigger_Data", control.quest);
      break;
    case TriggerData::kClass:
      event.textInto("trigger_Data", control.characterClass);
      break;
    case TriggerData::kRace:
      event.textInto("trigger_Data", control.race);
      break;
  }
}

}  // namespace

void readEventControl(json::Cursor& event, EventControl& control) {
  control.onceOnly = event.lenientFlag("do_only_once");
  control.chainTrigger = chainTriggerOf(event.text("chained_event_follow"));
  readTrigger(event, control);
  control.spellClass = event.integer("spellClass");
  control.spellLevel = event.integer("spellLevel");
  control.scriptByteCoded = event.lenientFlag("zelkBinary");
  if (control.scriptByteCoded == 1) abortNotImplemented(kZelkBinaryNotImplemented);
  event.textInto("zelkData", control.script);
  event.integerInto("specialItem", control.specialItem);
  event.integerInto("specialKey", control.specialKey);
}

void readEventHeader(Context& context, json::Cursor& event, int32_t typeCode, EventHeader& header) {
  header.type = typeCode;
  header.line = event.elementLine();
  header.id = event.integer("id");
  if (const EventPlaces::Place* place = context.level.eventPlaces.find(header.id)) {
    header.x = place->first;
    header.y = place->second;
  }
  readEventControl(event, header.control);
  readPictureByName(event, "picture", header.picture1);
  readPicture(event, "picture2", header.picture2);
  event.textInto("text", header.text);
  event.textInto("text2", header.text2);
  event.textInto("text3", header.text3);
  // The source has one chained event; the chain trigger decides which of the two links it is.
  header.chainHappen = event.integer("chained_event_id");
  header.chainNotHappen = header.chainHappen;
  if (header.control.chainTrigger == kChainIfNotHappens) {
    header.chainHappen = 0;
  } else {
    header.chainNotHappen = 0;
  }
  event.int64Into("timer", header.timer);
}

void writeControl(json::Writer& out, const EventControl& control) {
  const int32_t trigger = control.eventTrigger;
  out.openObject("control");
  if (control.onceOnly != 0) out.int32("onceOnly", control.onceOnly);
  if (control.chainTrigger != 0) {
    out.enumeration("chainTrigger", static_cast<uint32_t>(control.chainTrigger), names::kChainTrigger);
  }
  if (trigger != 0) out.enumeration("eventTrigger", static_cast<uint32_t>(trigger), names::kEventTrigger);
  if ((trigger == kTriggerRaceInParty || trigger == kTriggerRaceNotInParty) && !control.race.empty()) {
    out.text("race", control.race);
  }
  out.textIfNotEmpty("class", control.characterClass);
  out.textIfNotEmpty("baseclass", control.baseclass);
  out.textIfNotEmpty("item", control.item);
  out.textIfNotEmpty("character", control.character);
  out.textIfNotEmpty("spell", control.spell);
  if (control.spellClass != 0) out.uint32("spellClass", static_cast<uint32_t>(control.spellClass));
  if (control.spellLevel != 0) out.uint32("spellLevel", static_cast<uint32_t>(control.spellLevel));
  out.textIfNotEmpty("zelkData", control.script);
  if (trigger == kTriggerGenderInParty || trigger == kTriggerGenderNotInParty) {
    out.enumeration("gender", static_cast<uint32_t>(control.gender), names::kGender);
  }
  if (control.quest >= 0) out.int32("quest", control.quest);
  if (control.chance != 100) out.int32("chance", control.chance);
  out.enumeration("facing", static_cast<uint32_t>(control.facing), names::kFacingSide);
  if (control.specialItem >= 0) out.int32("specialItem", control.specialItem);
  if (control.specialKey >= 0) out.int32("specialKey", control.specialKey);
  if (trigger == kTriggerPartyAtXY) out.pair("partyXY", control.partyX, control.partyY);
  out.closeObject();
}

void writeGeneral(Context& context, json::Writer& out, const EventHeader& header) {
  out.openObject("general");
  out.setLineBreaks(false);
  out.int32("json Line Number", header.line);
  out.setLineBreaks(true);
  out.enumeration("eventType", static_cast<uint32_t>(header.type), names::kEventType);
  out.uint32("eventID", static_cast<uint32_t>(header.id));
  out.pair("xy", header.x, header.y);
  writeControl(out, header.control);
  writePicture(context, out, "picture1", header.picture1);
  writePicture(context, out, "picture2", header.picture2);
  out.textIfNotEmpty("text", header.text);
  out.textIfNotEmpty("text2", header.text2);
  out.textIfNotEmpty("text3", header.text3);
  if (header.chainHappen != 0) out.uint32("chainEventHappen", static_cast<uint32_t>(header.chainHappen));
  if (header.chainNotHappen != 0) {
    out.uint32("chainEventNotHappen", static_cast<uint32_t>(header.chainNotHappen));
  }
  if (header.timer != 0) out.int64("timer", header.timer);
  out.closeObject();
}

}  // namespace morv::events
