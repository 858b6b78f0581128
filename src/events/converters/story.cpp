/*
 * Fills the records of five event types from a cursor on the source details and writes the fields
 * peculiar to each type. Texts and pictures go into the shared header, which no writeParticular
 * here touches. Where an IfPresent lookup finds no key, the field keeps its initial value, so the
 * defaults in the records are part of the result.
 */
#include "events/converters/story.h"

#include "events/names.h"
#include "events/picture.h"

namespace morv::events {

void AddNpcEvent::read(json::Cursor& details) {
  details.enumerationOrZero("picture_distance", names::kDistance, distance);
  details.textIfPresent("npc", character);
  details.integerIfPresent("npc_added_with_pcnt_of_max_hitpoints", HitPointModification);
  // No source key is looked up for this field, so an event that was read carries 0.
  UseOriginal = 0;
  details.textIfPresent("text", header.text);
  details.textIfPresent("picture", header.picture1.fileName);
}

void AddNpcEvent::writeParticular(json::Writer& out) const {
  out.enumeration("distance", distance, names::kDistance);
  out.text("character", character);
  out.int32("HitPointModification", HitPointModification);
  out.truth("UseOriginal", UseOriginal);
}

void NpcSaysEvent::read(json::Cursor& details) {
  details.textIfPresent("if_npc_in_party", characterID);
  details.enumerationOrZero("picture_distance", names::kDistance, distance);
  details.textIfPresent("picture", header.picture1.fileName);
  // Has to come before the lookup of the sound: having none is an ordinary case, and the writer
  // then leaves the field out.
  details.setQuiet();
  details.textOrEmpty("sound", sound);
  mustHitReturn = details.lenientFlag("text_1_press_return");
  highlight = details.lenientFlag("text_1_highlight");
  details.textIfPresent("text_1", header.text);
  details.textIfPresent("text_2", header.text2);
  details.textIfPresent("text_3", header.text3);
}

void NpcSaysEvent::writeParticular(json::Writer& out) const {
  out.text("characterID", characterID);
  out.enumeration("distance", distance, names::kDistance);
  out.textIfNotEmpty("sound", sound);
  out.truth("mustHitReturn", mustHitReturn);
  out.truth("highlight", highlight);
}

void JournalEvent::read(json::Cursor& details) {
  details.integerIfPresent("journalEntry", journalEntry);
}

void JournalEvent::writeParticular(json::Writer& out) const {
  out.int32("journalEntry", journalEntry);
}

void CampEvent::read(json::Cursor& details) {
  forceExit = details.lenientFlag("force_backup_one_step");
  // Hands over the whole picture record, where the other readers here set only its file name.
  readPictureByName(details, "picture", header.picture1);
}

void CampEvent::writeParticular(json::Writer& out) const {
  out.truth("forceExit", forceExit);
}

void RemoveNpcEvent::read(json::Cursor& details) {
  details.enumerationOrZero("picture_distance", names::kDistance, distance);
  details.textIfPresent("picture", header.picture1.fileName);
  // The same source key fills characterID in NpcSaysEvent; the two writers give it different
  // output names, "character" here and "characterID" there.
  details.textIfPresent("if_npc_in_party", character);
  details.textIfPresent("text", header.text);
}

void RemoveNpcEvent::writeParticular(json::Writer& out) const {
  out.enumeration("distance", distance, names::kDistance);
  out.text("character", character);
}

}  // namespace morv::events
