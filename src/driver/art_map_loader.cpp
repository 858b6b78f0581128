#include "driver/art_map_loader.h"

#include "core/text.h"
#include "driver/files.h"

namespace morv::driver {

namespace {

// A line is read as a C line reader with a 999-byte buffer reads it: at most 998 bytes, up to and
// including the line end.
constexpr size_t kLineBytes = 998;

// The lines of one loading: the syntax-error pause happens once.
struct Loading {
  Console& console;
  ArtMap map;
  bool paused = false;
};

void parseLine(Loading& loading, std::string_view line) {
  Console& console = loading.console;
  ArtRow row;
  size_t i = 0;
  for (;;) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size() || line[i] == '\n') break;
    if (line[i] != '"') {
      console.out(cat("Error reading string:\n", line, "\n"));
      break;
    }
    size_t close = line.find('"', i + 1);
    if (close == std::string_view::npos) {
      console.out(cat("syntax error in string:\n", line, "\n"));
      if (!loading.paused) {
        console.out("Press Enter -->");
        console.waitForLine();
        loading.paused = true;
      }
      break;
    }
    row.emplace_back(line.substr(i + 1, close - i - 1));
    i = close + 1;
  }
  if (!row.empty()) loading.map.add(std::move(row));
}

}  // namespace

bool readTextFile(const std::string& path, std::string& out, std::string* whyNot) {
  std::string bytes;
  if (!readFile(path, bytes, whyNot)) return false;
  out.clear();
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    out.push_back(bytes[i]);
  }
  return true;
}

ArtMap loadArtMap(Console& console, std::string_view text) {
  Loading loading{console, {}};
  size_t pos = 0;
  while (pos < text.size()) {
    size_t limit = text.size() - pos < kLineBytes ? text.size() - pos : kLineBytes;
    size_t end = text.substr(pos, limit).find('\n');
    size_t length = end == std::string_view::npos ? limit : end + 1;
    parseLine(loading, text.substr(pos, length));
    pos += length;
  }
  return std::move(loading.map);
}

}  // namespace morv::driver
