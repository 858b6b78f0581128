// The two ways a conversion stops. ConversionAbort carries the text the driver shows in its message
// box; SilentAbort is the reader's structural stop, which shows no box of its own. Both may carry
// what the place of the stop tells a designer beyond the message: the design line, a sentence of
// what it means and what to do, and the output file concerned.
#pragma once

#include <cstdint>
#include <string>

namespace morv {

struct ConversionAbort {
  std::string message;
  int32_t line = 0;    // the design line at fault, 0 when the stop does not know it
  std::string advice;  // empty: the driver's sentence for the message
  std::string file;    // the output file concerned, when the stop is about one
};

struct SilentAbort {
  int32_t line = 0;
  std::string text;    // what the reader keeps as its error text; for diagnostics only
  std::string advice;  // empty: the driver's sentence
};

[[noreturn]] inline void abortConversion(std::string message) {
  throw ConversionAbort{std::move(message), 0, {}, {}};
}

[[noreturn]] inline void abortConversion(std::string message, int32_t line, std::string advice) {
  throw ConversionAbort{std::move(message), line, std::move(advice), {}};
}

// The stop for source features the conversion does not handle: "Not Implemetned %x", with the
// line at fault (0 for the place's) and what the designer can do.
[[noreturn]] void abortNotImplemented(uint32_t number, int32_t line = 0, std::string advice = {});

}  // namespace morv
