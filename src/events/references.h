// What an event record notes of the things it names, for the checks of the level's references:
// each member that names another event, a destination, an item, a monster or a spell, with the
// design line of that member. A record that names anything says so in a const member
//
//   void references(ReferenceNotes& notes) const;
//
// which the converter kit calls after the record's read, while the cursors are still inside the
// source event. It notes only what the level file will hold (a chain of 0, a button not shown,
// a destination an outcome does not use are no references).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/context.h"
#include "events/event_header.h"
#include "events/item_list.h"
#include "events/transfer.h"
#include "json/cursor.h"

namespace morv::events {

class ReferenceNotes {
 public:
  // For the event the dispatch noted last in the context's references; `event` is inside the source
  // event and `details` inside its "details".
  ReferenceNotes(Context& context, const json::Cursor& event, const json::Cursor& details);

  // The event has a place on the map, found or not; its own chain link.
  void header(const EventHeader& header);
  // A member of "details" that names an event of the level; 0 names none.
  void chain(std::string_view member, uint32_t target);
  // The two outcomes of an event that succeeds or fails: "success_event" and "fail_event" where
  // their actions chain (names::kOutcomeAction), and the one destination of both where either
  // teleports (when the event has one).
  void outcomes(int32_t successAction, uint32_t successChain, int32_t failAction, uint32_t failChain,
                const TransferLocation* destination);
  // A destination read from the "dest_" members.
  void destination(std::string_view member, const TransferLocation& location);
  // A place (x, y) of the level's own map, under the member of its x.
  void place(std::string_view member, int32_t x, int32_t y);
  // The items of an item list, under the member that holds the list.
  void items(std::string_view member, const ItemList& list);
  void item(std::string_view member, std::string_view itemId);
  // The item named by the text member `member` of "details", when it is there.
  void itemNamedBy(std::string_view member);
  void monster(std::string_view member, std::string_view name);
  void spell(std::string_view member, std::string_view name);

 private:
  // The line of the member of "details", else that of the event.
  int32_t lineOf(std::string_view member) const;
  NameReference named(std::string_view member, std::string_view name) const;

  LevelReferences& references_;
  int32_t level_;  // the number of the level being converted
  const json::Cursor& event_;
  const json::Cursor& details_;
  uint32_t index_;
};

}  // namespace morv::events
