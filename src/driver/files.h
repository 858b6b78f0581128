#pragma once

#include <string>

#include "core/input_bytes.h"

namespace morv::driver {

// Reads a whole file as raw bytes; false when it cannot be opened or read. `whyNot`, when given,
// then receives the system's reason ("No such file or directory", "is a directory", ...).
bool readFile(const std::string& path, std::string& out, std::string* whyNot = nullptr);

// The design file's bytes: mapped into memory where the platform can (a regular file), else read
// (a pipe, the platforms without a mapping), with the same reasons as readFile when neither works.
bool readDesign(const std::string& path, InputBytes& out, std::string* whyNot = nullptr);

}  // namespace morv::driver
