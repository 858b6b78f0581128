// The platform layer of a console without message boxes: the box is a line on standard error,
// closed by a line of standard input (or at once without pausing). A box that waits says so, as
// the console's other waits do, so a stopped run does not look hung.
#include "driver/platform.h"

#include "core/text.h"

namespace morv::platform {

bool startUp() {
  return true;
}

void errorBox(Console& console, std::string_view message) {
  console.err(cat("Error: ", message, "\n"));
  if (console.pausing()) console.err("Press Enter -->");
  console.waitForLine();
}

}  // namespace morv::platform
