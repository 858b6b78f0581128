// One conversion scene for the event tests: a small design document, a context on a capturing
// console, an in-memory report log and an in-memory writer. Table-driven tests make a fresh scene
// for every case.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "core/context.h"
#include "core/output.h"
#include "json/cursor.h"
#include "json/document.h"
#include "json/writer.h"

namespace morv::events::testing {

struct Scene {
  // Parses `text` and gives a cursor on its root object.
  json::Cursor load(std::string text) {
    document = std::make_unique<json::Document>(std::move(text), console);
    document->parse();
    json::Cursor cursor(*document, &log);
    cursor.rewind();
    return cursor;
  }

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

  const std::string& written() const { return sink.contents(); }
  const std::string& consoleText() const { return console.capturedOut(); }
  const std::string& logText() const { return log.contents(); }

  Console console;
  OutputSink log{OutputSink::Mode::kText};
  RunState run{console};
  Context& context = run.context;
  OutputSink sink;
  json::Writer out{sink};
  std::unique_ptr<json::Document> document;
};

// The text of one report as the console shows it.
inline std::string reported(const std::string& message, int line) {
  return message + "\n   Error occurred at line number " + std::to_string(line) + "\n\n";
}

// The same report as the report log holds it.
inline std::string logged(const std::string& message, int line) {
  return message + "\r\n   Error occurred at line number " + std::to_string(line) + "\r\n\r\n";
}

}  // namespace morv::events::testing
