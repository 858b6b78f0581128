// items.txt and the item catalog, from the design's "items" array.
#pragma once

#include "core/context.h"
#include "json/cursor.h"

namespace morv::textdb {

// `items` is a cursor that has entered the "items" array (or failed to).
void convertItems(Context& context, json::Cursor& items);

}  // namespace morv::textdb
