#include "design/global_data.h"

namespace morv::design {

void convertGlobalData(Context& /*context*/, json::Cursor& /*global*/) {}

}  // namespace morv::design
