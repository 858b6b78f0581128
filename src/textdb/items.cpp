#include "textdb/items.h"

namespace morv::textdb {

void convertItems(Context& /*context*/, json::Cursor& /*items*/) {}

}  // namespace morv::textdb
