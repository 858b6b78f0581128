#include "events/converter.h"

namespace morv::events {

void startNextEvent(json::Writer& out) {
  out.closeObject();
  out.elementSeparator();
  out.openObject();
}

}  // namespace morv::events
