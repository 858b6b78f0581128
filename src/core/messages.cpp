/*
 * Traces a finished message back to the pattern it was filled in from, and so to its advice. One
 * constant table holds the rows; findPattern goes through it from the top and hands likely rows to
 * matchesPattern, which cuts the message at the pattern's fixed texts and lets fills judge what
 * lies between. patternOf rests on findPattern and falls back on the message itself.
 */
#include "core/messages.h"

namespace morv {

namespace {

constexpr std::string_view kConverterFault =
    "A fault of the converter itself: report it with the design file.";

// The search stops at the first row that matches, so a particular pattern has to stand above a
// general one that takes the same text. Fixed text is compared byte for byte, spelling and line
// ends included: a wording changed in a row must change where the message is made too, else the
// message finds no row.
constexpr MessagePattern kPatterns[] = {
    // Reports: standard output and JReaderErrors.txt, each with its line.
    {"Cannot find data named %s", {}},
    {"Cannot determine readied location of %s", {}},
    {"Cannot determine weapon type of \"%s\"", {}},
    {"Unknown event type '%s'", {}},
    {"Unknown event trigger type", {}},
    {"Unrecognized trigger facing direction", {}},
    {"Cannont determine damage target", {}},
    {"Unknown Tour step type", {}},
    {"cannot determine special item type", {}},
    {"Unknown Special Item", {}},
    {"Cannot determine WHO TRIES operation", {}},
    {"Cannot determine Picture distance", {}},
    // Art names and level names: standard output only.
    {"Cannot determine wall graphic mapping for %s", {}},
    {"Cannot map backdrop name '%s'", {}},
    {"Cannot determine Art Mapping for %s", {}},
    {"Cannot map background named '%s' to a graphic file", {}},
    {"Unable to map graphic for picture '%s'", {}},
    {"Cannot map picture for '%s'", {}},
    {"Cannot open file Classes.txt for writing", {}},
    // The art map's lines.
    {"syntax error in string:\n%s", {}},
    {"Error reading string:\n%s", {}},
    // The design file's structure, on standard error.
    {"parsing stopped: the file ends inside the document", {}},
    {"parsing stopped: %s cannot start a member", {}},
    {"parsing stopped: member name %s is not followed by a colon (found %s); the file has CR LF line ends, "
     "which the reader does not accept",
     {}},
    {"parsing stopped: member name %s is not followed by a colon (found %s)", {}},
    {"parsing stopped: a line end inside a quoted text", {}},
    {"note: the design file is damaged here; the sections after this line could not be read, hence "
     "\"Import Internal Error\" and \"JReader error\"",
     {}},
    {"Expected an open Brace", {}},
    {"Expected an open Bracket", {}},
    {"Too few emements in array", {}},
    {"no further element where one was expected", {}},
    {"List not properly terminated (found %s)", {}},
    {"Array not properly terminated (found %s)", {}},
    {"File missing open '{' (found %s)", {}},
    {"Nesting too deep (found %s)", {}},
    // Warnings: references of the design that lead nowhere, on standard error.
    {warnings::kTwoLevels, {}},
    {warnings::kTwoEvents, {}},
    {warnings::kCell, {}},
    {warnings::kStep, {}},
    {warnings::kUnreached, {}},
    {warnings::kEquipmentLevel, {}},
    {warnings::kChain, {}},
    {warnings::kDestinationLevel, {}},
    {warnings::kDestinationEntry, {}},
    {warnings::kDestinationPlace, {}},
    {warnings::kStart, {}},
    {warnings::kItem, {}},
    {warnings::kEquipment, {}},
    {warnings::kMonster, {}},
    {warnings::kSpell, {}},
    // Start-up, on standard error.
    {"convertmorv: cannot open '%s': %s", {}},
    {"convertmorv: cannot create the output folder '%s': %s", {}},
    {"convertmorv: '%s' is %s; %s", {}},
    // Stops: the alerts' texts.
    {"No input file specified", "Give the path of exactly one design file; quote a path that holds spaces."},
    {"Cannot open input file", "The design file could not be read: check its path and its permissions."},
    {"Cannot open'MORVArtMap.txt' in the same folder as the 'json' file",
     "Put the art map MORVArtMap.txt beside the design file; an empty file will do, but then no art name "
     "is mapped."},
    {"Cannot find 'MORVArtMap.txt' in the same folder as the 'json' file",
     "Put the art map MORVArtMap.txt beside the design file."},
    {"Import Internal Error", kConverterFault},
    {"JReader error", "The design file's structure is wrong at this line: mend it there."},
    {"Map too large",
     "A level's map is larger than the engine takes (100 x 100): make map_width and map_height 100 or "
     "less."},
    {"Cell outside map boundaries", "A map cell's x or y lies outside 0 to 99: correct the cell."},
    {"Cannot open output file '%s'",
     "The file could not be created: make the output folder writable, or remove a folder of that name."},
    {"Cannot write output file '%s'",
     "The file did not take all its bytes (a full disk or a file size limit): make room and run the "
     "conversion again."},
    {"Not Implemetned %x", "The design holds something the engine has nothing for: remove it."},
    {"Design file too large",
     "The design holds more lines, values or bytes in one text than the reader can count: split the "
     "design."},
    {"Bad item name", kConverterFault},
    {"Internal error in Monsters.  f not null", kConverterFault},
    {"Internal error in Spells.  f not null", kConverterFault},
    {"Internal error in items.  f not null", kConverterFault},
};

// Plain comparisons hold for negative char values too and do not depend on the locale, unlike
// std::isdigit.
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whether `text` can stand for the placeholder `kind` ('s', 'd' or 'x').
bool fills(char kind, std::string_view text) {
  // A %s takes any text, the empty one included.
  if (kind == 's') return true;
  // One minus sign is let through for %d only: "-12" passes, while "-" alone is empty after this
  // and fails below. For %x "1F" and "1f" pass, but "0x1F" fails at its x.
  if (kind == 'd' && !text.empty() && text[0] == '-') text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text) {
    if (kind == 'd' ? !isDigit(c) : !isHexDigit(c)) return false;
  }
  return true;
}

// The pattern's next placeholder from `from`: its position, or npos.
size_t nextPlaceholder(std::string_view pattern, size_t from) {
  for (size_t i = pattern.find('%', from); i != std::string_view::npos; i = pattern.find('%', i + 1)) {
    // A % before any other character, or at the very end, is fixed text: in "50% of %d" the first
    // is passed over and the result is 7.
    if (i + 1 < pattern.size() && (pattern[i + 1] == 's' || pattern[i + 1] == 'd' || pattern[i + 1] == 'x'))
      return i;
  }
  return std::string_view::npos;
}

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const MessagePattern> messagePatterns() {
  return kPatterns;
}

bool matchesPattern(std::string_view pattern, std::string_view message) {
  // The text before the first placeholder is a prefix, the text after the last one a suffix, and
  // the texts between are found leftmost in what lies between: linear in the message's length.
  size_t hole = nextPlaceholder(pattern, 0);
  if (hole == std::string_view::npos) return pattern == message;
  if (!message.starts_with(pattern.substr(0, hole))) return false;
  size_t at = hole;  // where the message's text for the placeholder starts
  for (;;) {
    const char kind = pattern[hole + 1];
    const size_t pieceStart = hole + 2;
    const size_t nextHole = nextPlaceholder(pattern, pieceStart);
    if (nextHole == std::string_view::npos) {
      const std::string_view suffix = pattern.substr(pieceStart);
      // The size is compared first so that the suffix cannot reuse bytes already matched. For
      // "Unknown event type '%s'" the message "Unknown event type '" ends with a quote, but it is
      // the opening one: 20 < 20 + 1, no match. Without this test the length below would wrap
      // around.
      if (message.size() < at + suffix.size() || !message.ends_with(suffix)) return false;
      return fills(kind, message.substr(at, message.size() - suffix.size() - at));
    }
    const std::string_view piece = pattern.substr(pieceStart, nextHole - pieceStart);
    // The leftmost find is final, with no second try further on, which keeps the match linear.
    // With "Map cell (%d, %d) ..." and "Map cell (3, 12) ...", at is 10, ", " is found at 11, "3"
    // fills the first %d, and at moves on to 13.
    const size_t found = message.find(piece, at);
    if (found == std::string_view::npos || !fills(kind, message.substr(at, found - at))) return false;
    at = found + piece.size();
    hole = nextHole;
  }
}

// The first byte rules a row out cheaply. A pattern that starts with % still goes to the full
// match, since a placeholder there could stand for other first bytes. The pointer leads into the
// static table and stays valid.
const MessagePattern* findPattern(std::string_view message) {
  for (const MessagePattern& row : kPatterns) {
    // Most rows differ from the message in their first byte.
    if (!row.pattern.empty() && row.pattern[0] != '%' && (message.empty() || message[0] != row.pattern[0]))
      continue;
    if (matchesPattern(row.pattern, message)) return &row;
  }
  return nullptr;
}

// Without a row the result views the caller's own bytes, so those must outlive it; with a row it
// views the static table.
std::string_view patternOf(std::string_view message) {
  const MessagePattern* row = findPattern(message);
  return row != nullptr ? row->pattern : message;
}

}  // namespace morv
