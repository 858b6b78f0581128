// A small level for the event converter tests: source events in; the events the level file holds,
// the console, the report log and the stop of the run out. Every case makes a fresh level.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "core/abort.h"
#include "core/context.h"
#include "core/output.h"
#include "events/dispatch.h"
#include "json/cursor.h"
#include "json/document.h"
#include "json/writer.h"

namespace morv::events::testing {

// What converting a level's events gave.
struct Converted {
  // The elements of the level's "events" array as the level file holds them, every line less the
  // array's indentation (six spaces), so that an event's opening brace stands at the start.
  std::string events;
  std::string console;  // everything the console showed
  std::string log;      // the report log, its CR LF line ends read back as LF
  std::string stopped;  // the message of the ConversionAbort that stopped the run, or empty
};

// A level whose document is
//   {"events":[
//   <events>
//   ]}
// so that the first event starts on line 2. Set up the context (map, item catalog, art map, level
// index) before converting.
class LevelScene {
 public:
  Converted convert(std::string_view events) {
    std::string text = "{\"events\":[\n";
    text.append(events);
    text.append("\n]}");
    document_ = std::make_unique<json::Document>(std::move(text), console);
    document_->parse();
    json::Cursor level(*document_, &log_);
    level.rewind();
    OutputSink sink;
    json::Writer out(sink);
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
    converted.log = lfOf(log_.contents());
    return converted;
  }

  Console console;
  Context context{console};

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

  OutputSink log_{OutputSink::Mode::kText};
  std::unique_ptr<json::Document> document_;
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

// The start of an event that event() made and whose header holds nothing of its own, as written:
// from its opening brace to the closing brace of its "general".
inline std::string general(std::string_view eventType, int line = 2) {
  return "{\n   \"general\":{\"json Line Number\":\"" + std::to_string(line) +
         "\",\n"
         "      \"eventType\":\"" +
         std::string(eventType) +
         "\",\n"
         "      \"eventID\":\"0\",\n"
         "      \"xy\":[-1,-1],\n"
         "      \"control\":{\n"
         "         \"facing\":\"Any/All Side(s)\"\n"
         "      }\n"
         "   }";
}

// The same for an event with its own id and line, and with `members` (each starting with ",\n"
// and indented as members of "general") after its "control".
inline std::string general(std::string_view eventType, int line, int id, std::string_view members) {
  return "{\n   \"general\":{\"json Line Number\":\"" + std::to_string(line) +
         "\",\n"
         "      \"eventType\":\"" +
         std::string(eventType) +
         "\",\n"
         "      \"eventID\":\"" +
         std::to_string(id) +
         "\",\n"
         "      \"xy\":[-1,-1],\n"
         "      \"control\":{\n"
         "         \"facing\":\"Any/All Side(s)\"\n"
         "      }" +
         std::string(members) + "\n   }";
}

// The member "picture1" of "general" for a picture named by a bare text, whose file name the art
// map gave as `fileName`; starts with ",\n" as general()'s members do.
inline std::string smallPicture(std::string_view fileName) {
  return ",\n"
         "      \"picture1\":{\n"
         "         \"picType\":[SmallPicDib],\n"
         "         \"filename\":\"" +
         std::string(fileName) +
         "\",\n"
         "         \"timeDelay\":\"0\",\n"
         "         \"numFrame\":\"0\",\n"
         "         \"width\":\"0\",\n"
         "         \"height\":\"0\",\n"
         "         \"flags\":\"4\",\n"
         "         \"maxLoops\":\"1\",\n"
         "         \"style\":\"0\",\n"
         "         \"allowCentering\":\"true\",\n"
         "         \"useAlpha\":\"false\",\n"
         "         \"alpha\":\"0\"\n"
         "      }";
}

// One report as the console shows it (and, with LF line ends, as the report log holds it).
inline std::string reported(std::string_view message, int line) {
  return std::string(message) + "\n   Error occurred at line number " + std::to_string(line) + "\n\n";
}

// The report of a member looked for and not found.
inline std::string missing(std::string_view member, int line) {
  return reported("Cannot find data named " + std::string(member), line);
}

}  // namespace morv::events::testing
