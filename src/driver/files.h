#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/input_bytes.h"

namespace morv::driver {

// Reads a whole file as raw bytes; false when it cannot be opened or read, or when it holds more
// than `most` bytes (`out` then holds the first `most`). `whyNot`, when given, then receives the
// system's reason ("No such file or directory", "is a directory", ...).
bool readFile(const std::string& path, std::string& out, std::string* whyNot = nullptr,
              size_t most = SIZE_MAX);

// The most bytes a design that is no regular file is read up to: 4 GB, more than the largest
// designs hold.
inline constexpr size_t kMostStreamed = static_cast<size_t>(std::min<uint64_t>(uint64_t{1} << 32, SIZE_MAX));

// The design file's bytes: mapped into memory where the platform can (a regular file), else read
// (a pipe, the platforms without a mapping), with the same reasons as readFile when neither works.
// A design that is no regular file and holds more than kMostStreamed bytes stops the run with
// "Design file too large".
bool readDesign(const std::string& path, InputBytes& out, std::string* whyNot = nullptr);

}  // namespace morv::driver
