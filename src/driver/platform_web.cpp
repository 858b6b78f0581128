// The platform layer of the WebAssembly build. There is no modal box: the message goes to standard
// error as on a console, and to the page (or whoever hosts the module) through its `onAlert`
// callback, so it can be shown beside the console output. Nothing here waits; the host gives the
// module an empty standard input, so the waits for Enter return at once.
#include "driver/platform.h"

#include <emscripten.h>

#include "core/text.h"

namespace morv::platform {

// The host gives the module its streams, and a failed write ends no module: nothing to ready.
int prepareStreams() {
  return 0;
}

namespace {

// clang-format off
EM_JS(void, showAlertInHost, (const char* text, int length), {
  if (Module["onAlert"]) Module["onAlert"](new TextDecoder().decode(HEAPU8.slice(text, text + length)));
});
// clang-format on

}  // namespace

bool startUp() {
  return true;
}

bool standardErrorIsTerminal() {
  return false;
}

bool outputFlushedByLine() {
  return false;
}

void errorBox(Console& console, std::string_view message) {
  console.err(cat("Error: ", message, "\n"));
  showAlertInHost(message.data(), static_cast<int>(message.size()));
  // Run as a console program (the Node entry) without --no-pause, the box says it waits, as on a
  // console; the page runs with --no-pause.
  if (console.pausing()) console.err("Press Enter -->");
  console.waitForLine(Console::Prompt::kOnErr);
}

// The design file is read into memory here.
std::unique_ptr<InputBytes::Mapping> mapFile(const std::string& /*path*/) {
  return nullptr;
}

}  // namespace morv::platform
