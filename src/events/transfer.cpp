/*
 * Moves a transfer destination from the "dest_" members to an object of the level file. Levels are
 * one-based in both texts and zero-based in TransferLocation, so the reader subtracts one and the
 * writer adds it back.
 */
#include "events/transfer.h"

#include "core/wrap.h"
#include "events/level_state.h"
#include "events/names.h"

namespace morv::events {

void readTransfer(Context& context, json::Cursor& cursor, TransferLocation& location,
                  std::string_view executeMember) {
  location.executeEvent = cursor.lenientFlag(executeMember);
  cursor.setQuiet();
  // "dest_entry" wins over "dest_entry_point" when both are given.
  location.entryPoint = -1;
  cursor.integerIfPresent("dest_entry_point", location.entryPoint);
  cursor.integerIfPresent("dest_entry", location.entryPoint);
  // A level of 3 becomes index 2; an absent one reads as 0, becomes -1 and so selects the current
  // level.
  const int32_t level = addWrapped(cursor.integer("dest_level"), -1);
  location.level = level < 0 ? context.level.currentLevelIndex : level;
  cursor.integerIfPresent("dest_x", location.x);
  cursor.integerIfPresent("dest_y", location.y);
  // An absent or unmatched facing becomes entry 0, not the default kFacingUnchanged.
  cursor.enumerationOrZero("dest_facing", names::kCompass, location.facing);
}

void writeTransfer(json::Writer& out, json::Key key, const TransferLocation& location) {
  out.openObject(key);
  out.truth("executeEventAtDestination", location.executeEvent);
  // A negative entry point means none, so the member is left out.
  if (location.entryPoint >= 0) out.int32("entryPoint", location.entryPoint);
  out.int32("level", addWrapped(location.level, 1));
  out.pair("xy", location.x, location.y);
  out.enumeration("facing", location.facing, names::kCompass);
  out.closeObject();
}

}  // namespace morv::events
