// What the level tests share: a small design parsed in memory, a context on a capturing console
// with a scratch design folder, the report log in memory, and a writer whose whole output is read
// back as one text.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/context.h"
#include "core/output.h"
#include "json/cursor.h"
#include "json/document.h"
#include "json/writer.h"
#include "support/test_files.h"

namespace morv::levels {

class LevelFixture {
 public:
  LevelFixture() { run.inputs.outputFolder = folder.path() + "/"; }

  // A cursor on the root of `text`; a level's pieces take the root as the level element.
  json::Cursor load(std::string text) {
    document = std::make_unique<json::Document>(std::move(text), console);
    document->parse();
    json::Cursor cursor(*document, &reportLog);
    cursor.rewind();
    return cursor;
  }

  // The root's "config" object, entered as the level conversion enters it.
  static json::Cursor configOf(const json::Cursor& level) {
    json::Cursor config = level.copy();
    config.enterObject("config");
    return config;
  }

  // Everything `write` writes into a top-level object.
  template <typename Write>
  static std::string written(Write write) {
    OutputSink sink;
    json::Writer out(sink);
    out.openObject();
    write(out);
    out.closeObject();
    return sink.contents();
  }

  Console console;
  testing::ScratchDir folder;
  RunState run{console};
  Context& context = run.context;
  OutputSink reportLog{OutputSink::Mode::kText};
  std::unique_ptr<json::Document> document;
};

// A console text as the report log holds it: CR LF for each line end.
inline std::string asLog(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The report of an absent member, as the reader prints it.
inline std::string absent(const std::string& name, int line) {
  return "Cannot find data named " + name + "\n   Error occurred at line number " + std::to_string(line) +
         "\n\n";
}

// One element of "walls" or "backgroundSets" as written into an array of the top-level object.
inline std::string wallSetText(const std::string& wallFile, const std::string& doorFile) {
  return "      {\n"
         "         \"wallFile\":\"" +
         wallFile +
         "\",\n"
         "         \"wallFileName\":\"\",\n"
         "         \"doorFile\":\"" +
         doorFile +
         "\",\n"
         "         \"overlayFile\":\"\",\n"
         "         \"soundFile\":\"\",\n"
         "         \"avArtFile\":\"\",\n"
         "         \"used\":\"true\",\n"
         "         \"doorFirst\":\"false\",\n"
         "         \"drawAV\":\"true\",\n"
         "         \"unlockSpellID\":\"\",\n"
         "         \"blendOverlay\":\"0\",\n"
         "         \"blendAmount\":\"0\"\n"
         "      }";
}

inline std::string backgroundSetText(const std::string& file) {
  return "      {\n"
         "         \"backgroundFile\":\"" +
         file +
         "\",\n"
         "         \"backgroundFileAlt\":\"\",\n"
         "         \"soundFile\":\"\",\n"
         "         \"suppressStepSound\":\"false\",\n"
         "         \"used\":\"false\",\n"
         "         \"startTime\":\"0\",\n"
         "         \"endTime\":\"0\",\n"
         "         \"useAltBackground\":\"false\",\n"
         "         \"useAlphaBlend\":\"false\",\n"
         "         \"alphaBlendPercent\":\"0\",\n"
         "         \"useTransparency\":\"false\"\n"
         "      }";
}

// Elements joined as an array's members are: a comma ends each line but the last one's.
inline std::string joined(const std::vector<std::string>& elements) {
  std::string out;
  for (size_t i = 0; i < elements.size(); ++i) out += (i == 0 ? "" : ",\n") + elements[i];
  return out;
}

// The text with `spaces` more blanks at the start of each line, as it stands one level deeper.
inline std::string shifted(const std::string& text, size_t spaces) {
  std::string out(spaces, ' ');
  for (char c : text) {
    out += c;
    if (c == '\n') out.append(spaces, ' ');
  }
  return out;
}

}  // namespace morv::levels
