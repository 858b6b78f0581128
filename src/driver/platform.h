// What the converter needs from the platform: the start-up of its application layer and the modal
// message box. Everything else is portable.
#pragma once

#include <string_view>

#include "core/console.h"

namespace morv::platform {

// Gives false when the platform's application layer cannot start.
bool startUp();

// Shows `message` in a modal box titled "Error" and waits until it is closed.
void errorBox(Console& console, std::string_view message);

}  // namespace morv::platform
