// The reader, the writer and the map grid alone, each on a design piece made in memory, under
// Google Benchmark. Throughput is bytes of input (reader, map grid reading) or of output (writer,
// map grid writing) per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/console.h"
#include "core/context.h"
#include "core/output.h"
#include "json/cursor.h"
#include "json/document.h"
#include "json/writer.h"
#include "levels/map_grid.h"

namespace {

// One level of 100 x 100 cells as a design tool exports it.
std::string levelText() {
  std::string out =
      "{\"levels\":[{\"id\":1,\"config\":{\"map_width\":100,\"map_height\":100,\"is_overland\":0,"
      "\"art_slots\":{\"Wall_1\":\"walls\"}},\"map_grid\":[\n";
  for (int x = 0; x < 100; ++x) {
    for (int y = 0; y < 100; ++y) {
      // Every cell but the first, where x and y are both 0, brings its comma before it, so none
      // trails the last.
      if (x || y) out += ",\n";
      // Event ids run through 0 to 249 in turn: x 2, y 60 gives 260 % 250 = 10.
      out +=
          "{\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) +
          ", \"zone\": 1, \"event_id\": " + std::to_string((x * 100 + y) % 250) +
          ", \"backdrop\": \"none\", \"wall_north\": \"walls - slot 1\", \"wall_north_blockage\": \"Open\", "
          "\"wall_east\": \"none\", \"wall_east_blockage\": \"Blocked\", \"wall_south\": \"none\", "
          "\"wall_south_blockage\": \"Secret\", \"wall_west\": \"none\", \"wall_west_blockage\": \"Open\"}";
    }
  }
  out += "]}]}";
  return out;
}

void BM_Reader(benchmark::State& state) {
  std::string text;
  // The first pass opens the array and the later ones put a comma, so the text holds eight whole
  // level documents under one key.
  for (int i = 0; i < 8; ++i) text += (i ? "," : "[") + levelText();
  text = "{\"all\":" + text + "]}";
  for (auto _ : state) {
    // Console and document are made anew in each iteration, so no parse starts from the state of
    // an earlier one; making them is part of the time.
    morv::Console console;
    morv::json::Document document(text, console);
    benchmark::DoNotOptimize(document.parse());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Reader)->Unit(benchmark::kMillisecond);

void BM_Writer(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    morv::OutputSink sink;
    morv::json::Writer out(sink);
    out.openObject();
    for (int i = 0; i < 20000; ++i) {
      out.openObject("event");
      out.int32("number", i);
      out.uint32("id", static_cast<uint32_t>(i) * 7u);
      out.text("name", "A \"quoted\" name");
      out.truth("flag", i & 1);
      // For i = 12345 the two numbers are 45 and 123.
      out.pair("xy", i % 100, i / 100);
      out.compactObject("compact", [&] {
        out.int32("a", -i);
        out.text("b", "bee");
      });
      out.closeObject();
    }
    out.closeObject();
    // Taken after the root is closed and while the sink is alive. Each iteration writes the same
    // members, so the last size serves for all of them.
    bytes = sink.contents().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_Writer)->Unit(benchmark::kMillisecond);

struct Level {
  // The cursor is made in the body because it needs the parsed document; it is left inside the
  // first level, where both map grid benchmarks start.
  Level() : document(text, console) {
    document.parse();
    level = std::make_unique<morv::json::Cursor>(document, nullptr);
    level->rewind();
    level->enterArray("levels");
    level->setQuiet();
    level->next();
    level->enterElement();
  }
  // The order matters: members are built as declared, and document takes text and console, so both
  // must come before it.
  std::string text = levelText();
  morv::Console console;
  morv::json::Document document;
  std::unique_ptr<morv::json::Cursor> level;
};

void BM_MapGridRead(benchmark::State& state) {
  Level level;
  morv::RunState run(level.console);
  morv::Context& context = run.context;
  context.level.width = context.level.height = 100;
  for (auto _ : state) {
    // enterObject moves the cursor it is called on, so each iteration enters config from a new
    // copy rather than through level.level.
    morv::json::Cursor config = level.level->copy();
    config.enterObject("config");
    morv::levels::readMapGrid(context, *level.level, config);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * level.text.size()));
}
BENCHMARK(BM_MapGridRead)->Unit(benchmark::kMillisecond);

void BM_MapGridWrite(benchmark::State& state) {
  Level level;
  morv::RunState run(level.console);
  morv::Context& context = run.context;
  context.level.width = context.level.height = 100;
  morv::json::Cursor config = level.level->copy();
  config.enterObject("config");
  // Read once outside the loop to fill context.level, so that the time is the writing's alone.
  morv::levels::readMapGrid(context, *level.level, config);
  size_t bytes = 0;
  for (auto _ : state) {
    morv::OutputSink sink;
    morv::json::Writer out(sink);
    out.openObject();
    morv::levels::writeMapGrid(context.level, out);
    out.closeObject();
    bytes = sink.contents().size();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_MapGridWrite)->Unit(benchmark::kMillisecond);

}  // namespace

// Stands outside the unnamed namespace because it defines main, which must be global.
BENCHMARK_MAIN();
