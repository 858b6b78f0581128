#include "driver/stages.h"

#include "design/classes.h"
#include "design/global_data.h"
#include "json/cursor.h"
#include "levels/level_file.h"
#include "textdb/items.h"
#include "textdb/monsters.h"
#include "textdb/spells.h"

namespace morv::driver {

namespace {

// "art" and "sounds" are only walked: every element must be an object.
void walkArray(json::Cursor cursor, std::string_view name) {
  cursor.walkArray(name, [](json::Cursor&) {});
}

template <typename Convert>
void convertArray(Context& context, const json::Cursor& base, std::string_view name, Convert convert) {
  json::Cursor cursor = base.copy();
  cursor.enterArray(name);
  convert(context, cursor);
  cursor.leave();
}

}  // namespace

void runStages(Context& context, const json::Document& document, OutputSink& reportLog) {
  json::Cursor base(document, &reportLog);
  base.rewind();

  walkArray(base.copy(), "art");
  walkArray(base.copy(), "sounds");
  convertArray(context, base, "monsters", textdb::convertMonsters);
  convertArray(context, base, "spells", textdb::convertSpells);
  convertArray(context, base, "items", textdb::convertItems);
  {
    json::Cursor levels = base.copy();
    json::Cursor global = base.copy();
    levels.enterArray("levels");
    global.enterObject("global");
    levels::convertLevels(context, levels, global);
    design::convertGlobalData(context, global);
    global.leave();
    levels.leave();
  }
  {
    json::Cursor global = base.copy();
    global.enterObject("global");
    design::generateClasses(context, global);
    global.leave();
  }
}

}  // namespace morv::driver
