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
void convertArray(const json::Cursor& base, std::string_view name, Convert convert) {
  json::Cursor cursor = base.copy();
  cursor.enterArray(name);
  convert(cursor);
  cursor.leave();
}

}  // namespace

void runStages(RunState& run, const json::Document& document, OutputSink& reportLog) {
  Context& context = run.context;
  json::Cursor base(document, &reportLog);
  base.rewind();

  walkArray(base.copy(), "art");
  walkArray(base.copy(), "sounds");
  textdb::DatabaseFiles databases;
  convertArray(base, "monsters",
               [&](json::Cursor& monsters) { textdb::convertMonsters(context, databases, monsters); });
  convertArray(base, "spells",
               [&](json::Cursor& spells) { textdb::convertSpells(context, databases, spells); });
  convertArray(base, "items", [&](json::Cursor& items) {
    run.inputs.items.assign(textdb::convertItems(context, databases, items));
  });
  {
    json::Cursor levels = base.copy();
    json::Cursor global = base.copy();
    levels.enterArray("levels");
    global.enterObject("global");  // looked for before the levels: its report comes first
    levels::convertLevels(context, levels);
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
