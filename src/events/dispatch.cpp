#include "events/dispatch.h"

namespace morv::events {

void writeEvents(Context& /*context*/, const json::Cursor& /*level*/, json::Writer& /*out*/) {}

}  // namespace morv::events
