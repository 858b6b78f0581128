#include "textdb/monsters.h"

namespace morv::textdb {

void convertMonsters(Context& /*context*/, json::Cursor& /*monsters*/) {}

}  // namespace morv::textdb
