// A small level for the event converter tests: source events in; the events the level file holds,
// the console, the report log and the stop of the run out. Every case makes a fresh level. Also the
// table of cases the converter tests share, its check, and the pieces of expected event texts that
// several tests use, each as the level file holds it (indented as the fixture's events are).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/abort.h"
#include "core/art_map.h"
#include "core/context.h"
#include "core/output.h"
#include "events/dispatch.h"
#include "json/cursor.h"
#include "json/document.h"
#include "json/writer.h"
#include "support/event_texts.h"
#include "support/reports.h"
#include "support/stage_run.h"

namespace morv::events::testing {

using morv::testing::general;
using morv::testing::generalWith;
using morv::testing::missing;
using morv::testing::picture1;
using morv::testing::reported;
using morv::testing::textMember;

// What converting a level's events gave.
struct Converted {
  // The elements of the level's "events" array as the level file holds them, every line less the
  // array's indentation (six spaces), so that an event's opening brace stands at the start.
  std::string events;
  std::string console;  // everything the console showed
  std::string log;      // the report log, its CR LF line ends read back as LF
  std::string stopped;  // the message of the ConversionAbort that stopped the run, or empty
};

// What a table of cases sets in its level before converting.
struct LevelSetup {
  std::vector<ArtRow> art = {};         // rows added to the art map
  std::vector<std::string> items = {};  // the item catalog's names, when not empty
  int32_t levelIndex = 0;               // the index of the level converted (level number minus 1)
};

// A level whose document is
//   {"events":[
//   <events>
//   ]}
// so that the first event starts on line 2. Set up the context (map, item catalog, art map, level
// index) before converting.
class LevelScene : public morv::testing::StageRun {
 public:
  void setUp(const LevelSetup& setup) {
    for (const ArtRow& row : setup.art) run.inputs.artMap.add(row);
    if (!setup.items.empty()) giveItemNames(setup.items);
    context.level.currentLevelIndex = setup.levelIndex;
  }

  Converted convert(std::string_view events) {
    std::string text = "{\"events\":[\n";
    text.append(events);
    text.append("\n]}");
    json::Cursor level = load(std::move(text));
    Converted converted;
    out.openObject();
    try {
      writeEvents(context, level, out);
      out.closeObject();
    } catch (const ConversionAbort& stop) {
      converted.stopped = stop.message;
    }
    converted.events = eventsOf(sink.contents());
    converted.console = console.capturedOut();
    converted.log = lfOf(logText());
    return converted;
  }

 private:
  static std::string lfOf(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      out += text[i];
    }
    return out;
  }

  static std::string eventsOf(const std::string& level) {
    constexpr std::string_view kStart = "\"events\":[";
    const size_t start = level.find(kStart);
    if (start == std::string::npos) return {};
    std::string inside = level.substr(start + kStart.size());
    constexpr std::string_view kEnd = "\n   ]\n}";
    if (inside == "]\n}") return {};
    if (inside.size() >= kEnd.size() && inside.ends_with(kEnd)) inside.resize(inside.size() - kEnd.size());
    // Every line of the elements is indented by the array's depth.
    std::string out;
    size_t pos = 0;
    while (pos < inside.size()) {
      size_t end = inside.find('\n', pos);
      if (end == std::string::npos) end = inside.size();
      std::string_view line(inside.data() + pos, end - pos);
      if (pos == 0 && line.empty()) {  // the line end before the first element
        pos = end + 1;
        continue;
      }
      if (!line.starts_with("      ")) {
        ADD_FAILURE() << "line not indented as an element of \"events\": " << line;
      } else {
        line.remove_prefix(6);
      }
      if (!out.empty()) out += '\n';
      out.append(line);
      pos = end + 1;
    }
    return out;
  }
};

// A source event of `type` on two lines: the event object with the trigger "always" (so that its
// header reports nothing) and `header` members, and on the next line its "details" object holding
// `details`.
inline std::string event(std::string_view type, std::string_view details, std::string_view header = {}) {
  std::string out = "{\"type\":\"";
  out.append(type);
  out.append("\",\"trigger\":\"always\"");
  if (!header.empty()) {
    out += ',';
    out.append(header);
  }
  out.append(",\n\"details\":{");
  out.append(details);
  out.append("}}");
  return out;
}

// An item as an element of a list that is a member of "particular".
inline std::string item(int key, std::string_view itemId, int quantity) {
  return "         {\n"
         "            \"key\":\"" +
         std::to_string(key) +
         "\",\n"
         "            \"itemID\":\"" +
         std::string(itemId) +
         "\",\n"
         "            \"ready\":\"0\",\n"
         "            \"quantity\":\"" +
         std::to_string(quantity) +
         "\",\n"
         "            \"identified\":\"0\",\n"
         "            \"charges\":\"1\",\n"
         "            \"cursed\":\"0\",\n"
         "            \"paid\":\"0\"\n"
         "         }";
}

// One case of a converter's table: source events in, the whole expected events and reports out.
struct Case {
  const char* name;
  std::string source;        // the level's events
  std::string written;       // the events the level file holds
  std::string reports;       // the console and the report log
  std::string mapping = {};  // what the console shows after the reports, when the pictures are written
  std::string stopped = {};  // the message that stopped the run, or empty
};

inline void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// The name of a case's test: the case's name.
inline std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// Converts `source` in a fresh level set up by `setup`.
inline Converted convertIn(const LevelSetup& setup, std::string_view source) {
  LevelScene level;
  level.setUp(setup);
  return level.convert(source);
}

// Converts the case's events in a fresh level set up by `setup` and compares everything it gave:
// the events, the console (the reports, then the mapping), the report log and the stop.
inline void expectConverted(const Case& c, const LevelSetup& setup = {}) {
  const Converted converted = convertIn(setup, c.source);
  EXPECT_EQ(converted.events, c.written);
  EXPECT_EQ(converted.console, c.reports + c.mapping);
  EXPECT_EQ(converted.log, c.reports);
  EXPECT_EQ(converted.stopped, c.stopped);
}

// The base of a converter's table of cases.
class ConverterCases : public ::testing::TestWithParam<Case> {};

}  // namespace morv::events::testing
