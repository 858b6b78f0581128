// Loading MORVArtMap.txt: lines of double-quoted fields separated by spaces.
#pragma once

#include <string>
#include <string_view>

#include "core/context.h"

namespace morv::driver {

// The bytes of a file as a text-mode read gives them: CR LF becomes LF. False when it cannot be read,
// with the reason in `whyNot` when given.
bool readTextFile(const std::string& path, std::string& out, std::string* whyNot = nullptr);

// Fills the context's art map from the file's text, printing a message for every malformed line.
void loadArtMap(Context& context, std::string_view text);

}  // namespace morv::driver
