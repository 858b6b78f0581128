#include "textdb/spells.h"

namespace morv::textdb {

void convertSpells(Context& /*context*/, json::Cursor& /*spells*/) {}

}  // namespace morv::textdb
