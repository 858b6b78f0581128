/*
 * Converts the events that decide what happens next in a level. Chain and Random are records that
 * pass through convert, so their references are noted before they are written. Rest and Null have
 * converters of their own: one writes a settings object without header or "particular", the other
 * ends the run.
 */
#include "events/converters/control.h"

#include "core/abort.h"

namespace morv::events {

namespace {

constexpr uint32_t kNullNotImplemented = 0xcd941;

}  // namespace

// An event without "chain_event" keeps chain 0, which is still written.
void ChainEvent::read(json::Cursor& details) {
  chain = 0;
  details.setQuiet();
  details.integerIfPresent("chain_event", chain);
}

void ChainEvent::writeParticular(json::Writer& out) const {
  out.uint32("chain", chain);
}

// Slot i takes the (i+1)-th member "possibleChain"; the slots end with the members.
void RandomEvent::read(json::Cursor& details) {
  // At most kPossibleChains members are read; a 14th would not be looked at.
  for (size_t i = 0; i < possibleChains.size(); ++i) {
    details.setQuiet();
    if (!details.enterObject("possibleChain", i)) break;
    details.integerIfPresent("chain", possibleChains[i].chain);
    details.integerIfPresent("chance", possibleChains[i].chance);
    // Each object entered has to be left, or the next "possibleChain" would be looked up inside
    // this one.
    details.leave();
  }
}

// Repeats the member "possibleChain" for each used slot instead of writing an array. A slot with
// chain 12 and chance 0 is skipped.
void RandomEvent::writeParticular(json::Writer& out) const {
  for (const PossibleChain& slot : possibleChains) {
    if (slot.chance == 0 || slot.chain == 0) continue;
    out.compactObject("possibleChain", [&] {
      out.uint32("chain", slot.chain);
      out.uint8("chance", slot.chance);
    });
  }
}

// Without "restEvent" the settings are looked up in "details" itself.
void convertRest(Context& context, json::Cursor& event, json::Cursor& details, json::Writer& out,
                 EventType /*type*/) {
  RestSettings rest;
  const bool entered = details.enterObject("restEvent");
  details.integerIfPresent("allowResting", rest.allowResting);
  details.integerIfPresent("restEvent", rest.restEvent);
  details.integerIfPresent("chance", rest.chance);
  details.integerIfPresent("everyMin", rest.everyMin);
  details.integerIfPresent("prevMinChecked", rest.prevMinChecked);
  // Leaves only what was entered, so that the cursor is back at "details" before the notes are
  // built with it.
  if (entered) details.leave();
  ReferenceNotes(context, event, details).chain("restEvent", rest.restEvent);

  // All five settings are written, those absent from the source with their default of 0.
  out.openObject("restEvent");
  out.int32("allowResting", rest.allowResting);
  out.uint32("restEvent", rest.restEvent);
  out.int32("chance", rest.chance);
  out.int32("everyMin", rest.everyMin);
  out.int32("prevMinChecked", rest.prevMinChecked);
  out.closeObject();
}

void convertNull(Context& /*context*/, json::Cursor& /*event*/, json::Cursor& /*details*/,
                 json::Writer& /*out*/, EventType /*type*/) {
  abortNotImplemented(kNullNotImplemented, 0,
                      "The engine has no Null event: remove the event or give it another type.");
}

void ChainEvent::references(ReferenceNotes& notes) const {
  notes.chain("chain_event", chain);
}

void RandomEvent::references(ReferenceNotes& notes) const {
  for (const PossibleChain& slot : possibleChains) {
    // A slot with chance 0 is not written, so its chain needs no check.
    if (slot.chance != 0) notes.chain("possibleChain", slot.chain);
  }
}

}  // namespace morv::events
