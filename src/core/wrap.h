// Arithmetic on numbers read from the design wraps at 32 bits, as the target engine's own
// arithmetic does, instead of overflowing.
#pragma once

#include <cstdint>

namespace morv {

inline int32_t addWrapped(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace morv
