#pragma once

#include <string>

namespace morv::driver {

// Reads a whole file as raw bytes; false when it cannot be opened or read.
bool readFile(const std::string& path, std::string& out);

}  // namespace morv::driver
