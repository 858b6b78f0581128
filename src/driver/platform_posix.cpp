// The platform layer of a console without message boxes: the box is a line on standard error,
// closed by a line of standard input (or at once without pausing).
#include "driver/platform.h"

#include "core/text.h"

namespace morv::platform {

bool startUp() {
  return true;
}

void errorBox(Console& console, std::string_view message) {
  console.err(cat("Error: ", message, "\n"));
  console.waitForLine();
}

}  // namespace morv::platform
