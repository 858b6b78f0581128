// Loading MORVArtMap.txt: lines of double-quoted fields separated by spaces.
#pragma once

#include <string>
#include <string_view>

#include "core/art_map.h"
#include "core/console.h"

namespace morv::driver {

// The bytes of a file as a text-mode read gives them: CR LF becomes LF. False when it cannot be read,
// with the reason in `whyNot` when given.
bool readTextFile(const std::string& path, std::string& out, std::string* whyNot = nullptr);

// The art map of the file's text, with a message on the console for every malformed line, and a
// line on standard error that names it in the file at `path`; the first unterminated field also
// waits for Enter.
ArtMap loadArtMap(Console& console, std::string_view text, std::string_view path = "MORVArtMap.txt");

}  // namespace morv::driver
