// Classes.txt: the class database, generated from built-in class templates.
#pragma once

#include "core/context.h"
#include "json/cursor.h"

namespace morv::design {

// `global` is a cursor that has entered the design's "global" object (or failed to).
void generateClasses(Context& context, json::Cursor& global);

}  // namespace morv::design
