// A warning: a reference of the design that leads nowhere, found once what it refers to is known.
// The run goes on; the warning is told on standard error in the compilers' form, with the place and
// a sentence of what to do (not with --quiet), and recorded for the summary and --report.
#pragma once

#include <cstdint>
#include <string>

#include "core/context.h"
#include "core/record.h"

namespace morv {

struct Warning {
  std::string_view pattern;  // one of core/messages.h's warnings::
  std::string message;       // the pattern filled in
  int32_t line = 0;          // the design line of the member that refers, 0 for none
  Place place;               // the level and event that refer, as far as there are any
  std::string file;          // the output file that holds the reference, or empty
  std::string advice;
  std::string value;  // what leads nowhere, as the design gives it
};

// Standard error shows this many warnings of one message pattern; the rest are counted and recorded.
inline constexpr uint64_t kWarningsShown = 100;

// Tells `warning` on the run's console. Warnings are told on the run's own console, never on one of
// a part done aside.
void warn(Context& context, Warning warning);

// Whether a warning of `pattern` is told in full (on standard error, or in the report file); when it
// is not, countWarning() gives the summary all it needs of it without the warning's texts. For
// designs that repeat one fault tens of thousands of times.
bool toldInFull(const Context& context, std::string_view pattern);
void countWarning(Context& context, std::string_view pattern, int32_t line);

// "<design>:<line>: warning: <place>: <message>" and the advice on the next line.
std::string warningText(const std::string& designPath, const Warning& warning);

}  // namespace morv
