// One conversion scene for the event tests: the shared fixture (a small design document, a context
// on a capturing console, an in-memory report log and an in-memory writer) with the event tests'
// ways in. Table-driven tests make a fresh scene for every case.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "core/context.h"
#include "core/output.h"
#include "json/cursor.h"
#include "json/document.h"
#include "json/writer.h"
#include "support/reports.h"
#include "support/stage_run.h"

namespace morv::events::testing {

// A scene of the shared fixture, with the ways in that the event tests use.
struct Scene : morv::testing::StageRun {
  // A quiet cursor inside the first element of the root's "events" array, as the dispatch hands
  // it to a converter.
  json::Cursor firstEvent(std::string text) {
    json::Cursor cursor = load(std::move(text));
    cursor.enterArray("events");
    cursor.setQuiet();
    cursor.next();
    cursor.enterElement();
    return cursor;
  }

  // Sets the map size and the event ids of its cells, column by column: ids[x][y].
  void setMap(int32_t width, int32_t height, std::initializer_list<std::initializer_list<int32_t>> ids) {
    context.level.width = width;
    context.level.height = height;
    int32_t x = 0;
    for (const auto& column : ids) {
      int32_t y = 0;
      for (int32_t id : column) context.level.cell(x, y++).eventId = id;
      ++x;
    }
  }
};

using morv::testing::logged;
using morv::testing::reported;

}  // namespace morv::events::testing
