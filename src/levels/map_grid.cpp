#include "levels/map_grid.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "core/abort.h"
#include "core/text.h"
#include "core/words.h"
#include "events/level_state.h"

namespace morv::levels {

namespace {

struct Blockage {
  std::string_view source;
  std::string_view target;
};

constexpr std::array<Blockage, 16> kBlockages = {{
    {"Open", "Open"},
    {"Blocked", "Blocked"},
    {"Secret", "Open, Secret"},
    {"Locked", "Locked"},
    {"Locked Secret", "Locked, Secret"},
    {"Wizard Locked", "Locked, Wizard"},
    {"Wizard Locked Secret", "Locked, Wizard, Secret"},
    {"Locked Key 1", "Locked, Key 1"},
    {"Locked Key 2", "Locked, Key 2"},
    {"Locked Key 3", "Locked, Key 3"},
    {"Locked Key 4", "Locked, Key 4"},
    {"Locked Key 5", "Locked, Key 5"},
    {"Locked Key 6", "Locked, Key 6"},
    {"Locked Key 7", "Locked, Key 7"},
    {"Locked Key 8", "Locked, Key 8"},
    {"Blocked Secret", "False Door"},
}};

// One side of a cell as the source names it and where the cell keeps it.
struct Side {
  std::string_view wallMember;
  std::string_view blockageMember;
  int32_t MapCell::*wall;
  std::string_view MapCell::*block;
};

constexpr std::array<Side, 4> kSides = {{
    {"wall_north", "wall_north_blockage", &MapCell::northWall, &MapCell::northBlock},
    {"wall_east", "wall_east_blockage", &MapCell::eastWall, &MapCell::eastBlock},
    {"wall_south", "wall_south_blockage", &MapCell::southWall, &MapCell::southBlock},
    {"wall_west", "wall_west_blockage", &MapCell::westWall, &MapCell::westBlock},
}};

void readSlotNames(LevelState& level, json::Cursor& artSlots, int32_t overland) {
  level.wallSlots.fill(std::string());
  level.wallSlotLines.fill(0);
  level.wallSlots[0] = "none";
  for (int k = 1; k <= 3; ++k) {
    std::string wallSet;
    const std::string member = cat("Wall_", num(k));
    if (!artSlots.textIfPresent(member, wallSet) || wallSet == "none") continue;
    const int32_t line = artSlots.memberLine(member);
    for (int j = 1; j <= 5; ++j) {
      level.wallSlots[static_cast<size_t>(5 * (k - 1) + j)] = cat(wallSet, " - slot ", num(j));
      level.wallSlotLines[static_cast<size_t>(5 * (k - 1) + j)] = line;
    }
  }
  level.backdropSlots.fill(std::string());
  level.backdropSlotLines.fill(0);
  level.backdropSlots[0] = "none";
  for (int i = 1; i <= 4; ++i) {
    std::string backdrop;
    const std::string member = cat("backdrop_", num(i));
    if (artSlots.textIfPresent(member, backdrop) && backdrop != "none") {
      level.backdropSlots[static_cast<size_t>(i)] = backdrop;
      level.backdropSlotLines[static_cast<size_t>(i)] = artSlots.memberLine(member);
    }
  }
  if (overland != 0) level.backdropSlots[1] = "bigpic_Map.png";
}

void readCell(Context& context, json::Cursor& cell) {
  LevelState& level = context.level;
  std::string_view backdrop = cell.text("backdrop");
  if (backdrop == "none") backdrop = std::string_view();
  if (!backdrop.empty() &&
      std::none_of(level.backdropSlots.begin(), level.backdropSlots.end(),
                   [backdrop](const std::string& slot) { return words::sameText(slot, backdrop); })) {
    const ReportedValue value{cell.memberLine("backdrop"), backdrop};
    context.console.message(cat("Cannot map backdrop name '", backdrop, "'\n"), cell.elementLine(), &value);
  }

  const int32_t x = cell.integer("x");
  const int32_t y = cell.integer("y");
  if (x < 0 || x >= kMapSide || y < 0 || y >= kMapSide) {
    abortConversion("Cell outside map boundaries", cell.elementLine(),
                    cat("The map cell at x ", num(x), ", y ", num(y),
                        " lies outside the map, whose x and y go from 0 to 99: correct the cell."));
  }
  MapCell& target = level.fillCell(x, y);
  target.x = x;
  target.y = y;
  cell.integerIfPresent("event_id", target.eventId);
  target.zone = cell.integer("zone");
  target.line = cell.elementLine();
  for (const Side& side : kSides) {
    const std::string_view wall = cell.text(side.wallMember);
    int32_t slot = wallSlot(level.wallSlots, wall);
    if (slot < 0) {
      const ReportedValue value{cell.memberLine(side.wallMember), wall};
      context.console.message(cat("Cannot determine wall graphic mapping for ", wall, "\n"), target.line,
                              &value);
      slot = 0;
    }
    target.*side.wall = slot + 1;
    target.*side.block = translateBlockage(cell.text(side.blockageMember));
  }
}

// On an overland map a cell whose neighbour shows it anything but an open side is marked.
void markOverland(LevelState& level) {
  const int32_t width = std::min(level.width, kMapSide);
  const int32_t height = std::min(level.height, kMapSide);
  for (int32_t x = 0; x < width; ++x) {
    for (int32_t y = 0; y < height; ++y) {
      const bool closed = (y > 0 && level.cell(x, y - 1).southBlock != "Open") ||
                          (x > 0 && level.cell(x - 1, y).eastBlock != "Open") ||
                          (y < height - 1 && level.cell(x, y + 1).northBlock != "Open") ||
                          (x < width - 1 && level.cell(x + 1, y).westBlock != "Open");
      if (closed) level.fillCell(x, y).overland = "1";
    }
  }
}

// The fixed pieces of a cell's members that start a line, laid out once for every cell of the grid
// from what the writer puts before such a member. The grid is the writer's one fast path: each cell
// is laid out in one buffer handed to the writer, which writes a 100 x 100 grid about three times
// as fast as member by member; a test holds the bytes to those of the writer's own forms.
struct CellLayout {
  std::string zone;
  std::array<std::string, 4> sides;

  // `lineStart` is what the writer puts before a member that starts a line inside a cell.
  explicit CellLayout(const std::string& lineStart) {
    zone = lineStart + "\"zone\":\"";
    constexpr std::array<std::string_view, 4> kNames = {"N", "E", "S", "W"};
    for (size_t i = 0; i < kNames.size(); ++i) sides[i] = cat(lineStart, "\"", kNames[i], "\":{\"wall\":\"");
  }
};

// A cell laid out through a pointer into room taken beforehand (kept from one cell to the next),
// so that the pieces of fixed size are copied without a call.
class CellBytes {
 public:
  // Room for `room` bytes, at most what the cell takes.
  CellBytes(std::string& bytes, size_t room) {
    if (bytes.size() < room) bytes.resize(room);
    begin_ = bytes.data();
    at_ = begin_;
  }
  template <size_t N>
  void literal(const char (&text)[N]) {
    std::memcpy(at_, text, N - 1);
    at_ += N - 1;
  }
  void piece(std::string_view text) {
    if (text.empty()) return;  // an empty view may have no bytes to copy from
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }
  void number(int32_t value) { at_ = std::to_chars(at_, at_ + kNumberRoom, value).ptr; }
  // The text with a backslash before each quote and backslash, as the writer escapes it.
  void escaped(std::string_view text) {
    json::emitEscaped(text, [&](std::string_view run) { piece(run); });
  }
  std::string_view laid() const { return std::string_view(begin_, static_cast<size_t>(at_ - begin_)); }

  static constexpr size_t kNumberRoom = 11;  // a sign and ten digits

 private:
  char* begin_;
  char* at_;
};

// A cell as one object: the line number, position, backdrop and event flag on its first line, the
// zone on the next, then a line for each side.
void writeCell(json::Writer& out, const MapCell& cell, const CellLayout& layout, std::string& bytes) {
  out.openElement();
  const std::string_view* blocks[4] = {&cell.northBlock, &cell.eastBlock, &cell.southBlock, &cell.westBlock};
  // The fixed texts, the numbers, the layout's pieces and every text escaped at its longest.
  constexpr size_t kFixedRoom = 512;
  size_t room = kFixedRoom + 8 * CellBytes::kNumberRoom + layout.zone.size() + 10 * cell.overland.size();
  for (size_t i = 0; i < 4; ++i) room += layout.sides[i].size() + 2 * blocks[i]->size();
  CellBytes laid(bytes, room);
  int32_t members = 5;
  laid.literal("\"comment MORV json line number = \":\"");
  laid.number(cell.line);
  laid.literal("\",\"xy\":[");
  laid.number(cell.x);
  laid.literal(",");
  laid.number(cell.y);
  laid.literal("]");
  if (!cell.overland.empty()) {
    laid.literal(",\"backdrop\":\"");
    laid.escaped(cell.overland);
    laid.literal("\"");
    ++members;
  }
  laid.piece(layout.zone);
  laid.number(cell.zone);
  if (cell.eventId != 0) {
    laid.literal("\",\"eventExists\":\"true\",\"comment EventID = \":\"");
    laid.number(cell.eventId);
    laid.literal("\"");
    ++members;
  } else {
    laid.literal("\",\"eventExists\":\"false\"");
  }
  const int32_t walls[4] = {cell.northWall, cell.eastWall, cell.southWall, cell.westWall};
  for (size_t i = 0; i < 4; ++i) {
    laid.piece(layout.sides[i]);
    laid.number(walls[i]);
    laid.literal("\",\"block\":\"");
    laid.escaped(*blocks[i]);
    laid.literal("\",\"background\":\"");
    laid.escaped(cell.overland);
    laid.literal("\"}");
  }
  out.rawMembers(laid.laid(), members);
  out.closeObject();
}

}  // namespace

void readMapGrid(Context& context, const json::Cursor& level, json::Cursor& config) {
  LevelState& state = context.level;
  state.clearMap();

  json::Cursor cells = level.copy();
  cells.enterArray("map_grid");
  json::Cursor artSlots = level.copy();
  artSlots.enterObject("config");
  artSlots.enterObject("art_slots");
  artSlots.textOrEmpty("treasure", state.treasureArt);
  artSlots.textOrEmpty("camp", state.campArt);
  artSlots.setQuiet();
  const int32_t overland = config.integer("is_overland");
  readSlotNames(state, artSlots, overland);

  cells.forEachElement([&](json::Cursor& cell) { readCell(context, cell); });
  if (overland != 0) markOverland(state);
}

void writeMapGrid(const LevelState& level, json::Writer& out) {
  out.openArray("map_grid");
  const int32_t width = std::min(level.width, kMapSide);
  const int32_t height = std::min(level.height, kMapSide);
  const CellLayout layout(out.memberLineStart(1));
  std::string bytes;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) writeCell(out, level.cell(x, y), layout, bytes);
  }
  out.closeArray();
}

int32_t wallSlot(const std::array<std::string, 16>& slots, std::string_view wallName) {
  for (size_t i = 0; i < slots.size(); ++i) {
    if (words::sameText(slots[i], wallName)) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t wallSlotIndex(Console& console, const std::array<std::string, 16>& slots, std::string_view wallName,
                      int32_t line) {
  const int32_t slot = wallSlot(slots, wallName);
  if (slot >= 0) return slot;
  console.message(cat("Cannot determine wall graphic mapping for ", wallName, "\n"), line);
  return 0;
}

std::string_view translateBlockage(std::string_view source) {
  for (const Blockage& blockage : kBlockages) {
    if (words::sameText(blockage.source, source)) return blockage.target;
  }
  return "????";
}

}  // namespace morv::levels
