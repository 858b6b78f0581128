// The two ways a conversion stops. ConversionAbort carries the text the driver shows in its message
// box; SilentAbort is the reader's structural stop, which shows no box of its own.
#pragma once

#include <cstdint>
#include <string>

namespace morv {

struct ConversionAbort {
  std::string message;
};

struct SilentAbort {
  int32_t line = 0;
  std::string text;  // what the reader keeps as its error text; for diagnostics only
};

[[noreturn]] inline void abortConversion(std::string message) {
  throw ConversionAbort{std::move(message)};
}

// The stop for source features the conversion does not handle: "Not Implemetned %x".
[[noreturn]] void abortNotImplemented(uint32_t number);

}  // namespace morv
