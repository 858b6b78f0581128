// What the converter needs from the platform: the standard streams and signals readied at start,
// the start-up of its application layer, the modal message box and the mapping of the design file
// into memory. Everything else is portable.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/console.h"
#include "core/input_bytes.h"

namespace morv::platform {

// Readies the process before it opens any file: a standard stream (input, output, error) that was
// closed at start is opened on the null device, so that no file of the run takes its place, and a
// write that fails (a closed pipe, a file size limit) gives its error to the run instead of ending
// the process. Gives the error with which standard output fails from the start, as it was closed;
// 0 when it was open.
int prepareStreams();

// Gives false when the platform's application layer cannot start.
bool startUp();

// Shows `message` in a modal box titled "Error" and waits until it is closed.
void errorBox(Console& console, std::string_view message);

// Whether the process's standard error is a terminal (a console window) that a person reads.
bool standardErrorIsTerminal();

// Whether the console is to flush standard output at each line end: where prepareStreams() gave a
// terminal's output the buffer that its C runtime does not.
bool outputFlushedByLine();

// The file at `path` mapped into memory read-only, when it is a regular file that is not empty and
// the platform maps files; else null (a pipe, a folder, a file that cannot be opened, the platforms
// without a mapping), and the caller reads it.
std::unique_ptr<InputBytes::Mapping> mapFile(const std::string& path);

}  // namespace morv::platform
