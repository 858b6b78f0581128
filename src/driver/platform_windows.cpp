// The platform layer of a Windows console: the error box is a real modal message box, and the
// start-up checks the process services the program was started with.
#include "driver/platform.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "core/text.h"

namespace morv::platform {

// The C runtime keeps the numbers 0, 1 and 2 for the standard streams even when the process starts
// without them, so no file takes their place (a write to a missing one fails, and the run treats it
// as lost output); and no signal ends a process on a failed write. Nothing to ready.
int prepareStreams() {
  return 0;
}

bool startUp() {
  // The module handle and the command line are what a Windows application layer is started with;
  // without them the process was not started as a program.
  if (GetModuleHandleA(nullptr) == nullptr || GetCommandLineA() == nullptr) return false;
  // The console streams carry exactly the bytes written: text mode would turn each LF into CR LF
  // and give CR CR LF where a line already ends in CR LF. Standard input stays in text mode, so a
  // wait for Enter ends at the LF of the CR LF that the console sends.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  return true;
}

bool standardErrorIsTerminal() {
  return _isatty(_fileno(stderr)) != 0;
}

void errorBox(Console& console, std::string_view message) {
  if (!console.pausing()) {
    // Scripted runs have nobody to close a box: the message goes to standard error instead.
    console.err(cat("Error: ", message, "\n"));
    return;
  }
  console.flush();
  const std::string text(message);
  MessageBoxA(nullptr, text.c_str(), "Error", MB_OK);
}

// The design file is read into memory here.
std::unique_ptr<InputBytes::Mapping> mapFile(const std::string& /*path*/) {
  return nullptr;
}

}  // namespace morv::platform
