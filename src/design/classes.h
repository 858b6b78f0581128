// Classes.txt: the class database, generated from built-in class templates.
#pragma once

#include <string_view>

#include "core/context.h"
#include "json/cursor.h"

namespace morv::design {

inline constexpr std::string_view kClassesFileName = "Classes.txt";

// `global` is a cursor that has entered the design's "global" object (or failed to).
void generateClasses(Context& context, json::Cursor& global);

}  // namespace morv::design
