#include "core/abort.h"

#include <cstdio>

namespace morv {

void abortNotImplemented(uint32_t number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%x", number);
  abortConversion(std::string("Not Implemetned ") + digits);
}

}  // namespace morv
