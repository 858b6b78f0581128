/*
 * Puts the number in lower-case hex behind a fixed text, 255 as ff, and throws through
 * abortConversion.
 */
#include "core/abort.h"

#include <cstdio>

namespace morv {

void abortNotImplemented(uint32_t number, int32_t line, std::string advice) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%x", number);
  abortConversion(std::string("Not Implemetned ") + digits, line, std::move(advice));
}

}  // namespace morv
