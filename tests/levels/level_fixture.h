// What the level tests share: the shared fixture (a small design parsed in memory, a context on a
// capturing console with a scratch output folder, the report log in memory) and the expected
// texts of a level's pieces.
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
#include "support/reports.h"
#include "support/stage_run.h"
#include "support/test_files.h"

namespace morv::levels {

// The shared fixture; load() gives a cursor on the root of its text, which a level's pieces take as
// the level element.
class LevelFixture : public testing::StageRun {
 public:
  // The root's "config" object, entered as the level conversion enters it.
  static json::Cursor configOf(const json::Cursor& level) {
    json::Cursor config = level.copy();
    config.enterObject("config");
    return config;
  }

  // Everything `write` writes into a top-level object of a writer of its own.
  template <typename Write>
  static std::string written(Write write) {
    OutputSink sink;
    json::Writer out(sink);
    out.openObject();
    write(out);
    out.closeObject();
    return sink.contents();
  }
};

using testing::crlf;
using testing::missing;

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
