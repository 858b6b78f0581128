#pragma once

#include <string>

namespace morv::driver {

// Reads a whole file as raw bytes; false when it cannot be opened or read. `whyNot`, when given,
// then receives the system's reason ("No such file or directory", "is a directory", ...).
bool readFile(const std::string& path, std::string& out, std::string* whyNot = nullptr);

}  // namespace morv::driver
