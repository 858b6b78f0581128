// TransferLocation: a destination to move the party to (a level, an entry point or a position,
// and a facing), read from the "dest_" members of a source event.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/context.h"
#include "json/cursor.h"
#include "json/writer.h"

namespace morv::events {

inline constexpr int32_t kFacingUnchanged = 4;  // names::kCompass

struct TransferLocation {
  int32_t executeEvent = 0;           // run the event at the destination
  int32_t facing = kFacingUnchanged;  // names::kCompass
  int32_t entryPoint = -1;            // negative: none
  int32_t level = 0;                  // zero-based level index
  int32_t x = 0;
  int32_t y = 0;
};

// Reads the execute flag from `executeMember` with the cursor's quiet setting, then makes the
// cursor quiet and reads the destination. A missing or non-positive "dest_level" means the level
// being converted.
void readTransfer(Context& context, json::Cursor& cursor, TransferLocation& location,
                  std::string_view executeMember = "dest_event_execute");

// Writes the destination object under `key`; "level" is one-based again.
void writeTransfer(json::Writer& out, json::Key key, const TransferLocation& location);

}  // namespace morv::events
