/*
 * Collects the references an event record makes into the lists of the context's LevelReferences,
 * one list for each sort of target. The notes share the index of the event noted last, the member
 * that holds the reference and a design line for it. Both cursors are held by reference and looked
 * up at each call, so they must outlive this object and still stand in the event and its "details"
 * when a method runs.
 */
#include "events/references.h"

#include "core/wrap.h"
#include "events/level_state.h"
#include "events/names.h"

namespace morv::events {

// The index is fixed here, so the event must already be in the list: with three events noted it is
// 2. An empty list gives 0 too.
ReferenceNotes::ReferenceNotes(Context& context, const json::Cursor& event, const json::Cursor& details)
    : references_(context.outputs.references),
      level_(addWrapped(context.level.currentLevelIndex, 1)),
      event_(event),
      details_(details),
      index_(references_.events.empty() ? 0 : static_cast<uint32_t>(references_.events.size() - 1)) {}

// memberLine gives 0 for an absent member; the event's own line then stands in.
int32_t ReferenceNotes::lineOf(std::string_view member) const {
  const int32_t line = details_.memberLine(member);
  return line != 0 ? line : event_.elementLine();
}

void ReferenceNotes::header(const EventHeader& header) {
  if (references_.events.empty()) return;
  EventNote& note = references_.events.back();
  note.hasPlace = true;
  note.placed = header.x >= 0;
  // The first link wins when both are set; only one chain is noted for the header.
  const uint32_t chain = header.chainHappen != 0 ? header.chainHappen : header.chainNotHappen;
  if (chain == 0) return;
  ChainReference reference;
  reference.event = index_;
  // This member sits in the event itself, not in "details", so lineOf would look in the wrong
  // object.
  const int32_t line = event_.memberLine("chained_event_id");
  reference.line = line != 0 ? line : event_.elementLine();
  reference.member = "chained_event_id";
  reference.target = chain;
  references_.chains.push_back(std::move(reference));
}

void ReferenceNotes::chain(std::string_view member, uint32_t target) {
  if (target == 0) return;
  ChainReference reference;
  reference.event = index_;
  reference.line = lineOf(member);
  reference.member = member;
  reference.target = target;
  references_.chains.push_back(std::move(reference));
}

void ReferenceNotes::outcomes(int32_t successAction, uint32_t successChain, int32_t failAction,
                              uint32_t failChain, const TransferLocation* destination) {
  if (successAction == names::kOutcomeChain) chain("success_event", successChain);
  if (failAction == names::kOutcomeChain) chain("fail_event", failChain);
  // One note serves both outcomes, even when both teleport. The parameter hides the method of its
  // name, hence the explicit this.
  if (destination != nullptr &&
      (successAction == names::kOutcomeTeleport || failAction == names::kOutcomeTeleport))
    this->destination("dest_level", *destination);
}

void ReferenceNotes::destination(std::string_view member, const TransferLocation& location) {
  DestinationReference reference;
  reference.event = index_;
  reference.line = lineOf(member);
  reference.member = member;
  // Levels are noted one-based, as level_ is: a location level of 2 is noted as 3.
  reference.level = addWrapped(location.level, 1);
  reference.entryPoint = location.entryPoint;
  reference.x = location.x;
  reference.y = location.y;
  references_.destinations.push_back(std::move(reference));
}

// Sets no entry point: the position alone says where on the current level.
void ReferenceNotes::place(std::string_view member, int32_t x, int32_t y) {
  DestinationReference reference;
  reference.event = index_;
  reference.line = lineOf(member);
  reference.member = member;
  reference.level = level_;
  reference.x = x;
  reference.y = y;
  references_.destinations.push_back(std::move(reference));
}

NameReference ReferenceNotes::named(std::string_view member, std::string_view name) const {
  NameReference reference;
  reference.event = index_;
  reference.line = lineOf(member);
  reference.member = member;
  reference.name = name;
  return reference;
}

void ReferenceNotes::items(std::string_view member, const ItemList& list) {
  if (list.empty()) return;
  // The line is looked up once; the entries of the list differ only in the name.
  NameReference reference = named(member, {});
  for (const ItemEntry& entry : list) {
    reference.name = entry.itemId;
    references_.items.push_back(reference);
  }
}

// Notes an empty name as well, unlike monster and spell.
void ReferenceNotes::item(std::string_view member, std::string_view itemId) {
  references_.items.push_back(named(member, itemId));
}

void ReferenceNotes::itemNamedBy(std::string_view member) {
  // peek reports nothing, so an absent member passes silently even when the cursor is not quiet.
  const json::NodeId node = details_.peek(member);
  if (node != json::kNoNode) item(member, details_.document().value(node));
}

void ReferenceNotes::monster(std::string_view member, std::string_view name) {
  if (name.empty()) return;
  references_.monsters.push_back(named(member, name));
}

void ReferenceNotes::spell(std::string_view member, std::string_view name) {
  if (name.empty()) return;
  references_.spells.push_back(named(member, name));
}

}  // namespace morv::events
