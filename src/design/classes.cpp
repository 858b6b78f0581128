#include "design/classes.h"

namespace morv::design {

void generateClasses(Context& /*context*/, json::Cursor& /*global*/) {}

}  // namespace morv::design
