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
  std::string_view path;
  ArtMap map;
  bool paused = false;
};

// A piece of a line: where it lies in the file, for the messages that name the line.
struct Piece {
  std::string_view text;
  uint64_t line = 1;
  size_t column = 1;  // of its first byte
  bool cut = false;   // a line longer than a piece goes on in the next one
};

// A byte as a message shows it: itself, or an escape for what is not printable.
std::string shownByte(char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  const unsigned char byte = static_cast<unsigned char>(c);
  if (c == '\t') return "'\\t'";
  if (byte < 32 || byte >= 127)
    return cat("'\\x", std::string(1, kHex[byte >> 4]), std::string(1, kHex[byte & 15]), "'");
  return cat("'", std::string(1, c), "'");
}

// The line on standard error that names the art map's line.
void explain(const Loading& loading, const Piece& piece, std::string_view what) {
  std::string line = cat(loading.path, ":", num(static_cast<int64_t>(piece.line)), ": ", what);
  if (piece.cut)
    line += "; the line is longer than 998 bytes, and the art map is read in pieces of 998 bytes";
  loading.console.err(line + "\n");
}

void parseLine(Loading& loading, const Piece& piece) {
  Console& console = loading.console;
  const std::string_view line = piece.text;
  ArtRow row;
  size_t i = 0;
  for (;;) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size() || line[i] == '\n') break;
    if (line[i] != '"') {
      console.message(cat("Error reading string:\n", line, "\n"));
      explain(loading, piece,
              cat(shownByte(line[i]), " at column ", num(static_cast<int64_t>(piece.column + i)),
                  " begins no field: fields are texts in double quotes, separated by spaces (no tabs, commas "
                  "or comments); the rest of the line is left out"));
      break;
    }
    size_t close = line.find('"', i + 1);
    if (close == std::string_view::npos) {
      console.message(cat("syntax error in string:\n", line, "\n"));
      explain(loading, piece,
              cat("the field that begins at column ", num(static_cast<int64_t>(piece.column + i)),
                  " has no closing double quote: close it; the fields before it are kept, the rest of the "
                  "line is left out"));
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

ArtMap loadArtMap(Console& console, std::string_view text, std::string_view path) {
  Loading loading{console, path, {}};
  size_t pos = 0;
  Piece piece;
  while (pos < text.size()) {
    size_t limit = text.size() - pos < kLineBytes ? text.size() - pos : kLineBytes;
    size_t end = text.substr(pos, limit).find('\n');
    size_t length = end == std::string_view::npos ? limit : end + 1;
    piece.text = text.substr(pos, length);
    piece.cut = end == std::string_view::npos && pos + length < text.size();
    parseLine(loading, piece);
    if (end != std::string_view::npos) {
      ++piece.line;
      piece.column = 1;
    } else {
      piece.column += length;
    }
    pos += length;
  }
  return std::move(loading.map);
}

}  // namespace morv::driver
