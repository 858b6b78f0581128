#include "levels/level_file.h"

namespace morv::levels {

void convertLevels(Context& /*context*/, json::Cursor& /*levels*/, json::Cursor& /*global*/) {}

}  // namespace morv::levels
