// The program's messages as patterns: each report, console message and stop text with its variable
// part written as %s (a text), %d (a number) or %x (a hexadecimal number). The summary of a run
// groups what it printed by these patterns and the --report records carry them; the stops' rows
// also hold the sentence told when the place of the stop gives nothing more particular.
#pragma once

#include <span>
#include <string_view>

namespace morv {

struct MessagePattern {
  std::string_view pattern;
  std::string_view advice;  // for a stop, else empty
};

// The warnings' patterns, which the warnings carry with them.
namespace warnings {
inline constexpr std::string_view kTwoLevels =
    "Two levels have the number %d: %s holds the level of line %d, and the level of line %d is lost";
inline constexpr std::string_view kTwoEvents = "Two events of level %d have the id %d (lines %d and %d)";
inline constexpr std::string_view kCell = "Map cell (%d, %d) names event %d, which level %d does not have";
inline constexpr std::string_view kStep = "Step event \"%s\" names event %d, which level %d does not have";
inline constexpr std::string_view kUnreached =
    "Event %d is on no map cell, and nothing of level %d leads to it";
inline constexpr std::string_view kEquipmentLevel =
    "\"start_equipment_level\" \"%s\" is no row of starting equipment: every class starts with nothing";
inline constexpr std::string_view kChain = "\"%s\" chains to event %d, which level %d does not have";
inline constexpr std::string_view kDestinationLevel =
    "The destination is level %d, which the design does not have";
inline constexpr std::string_view kDestinationEntry =
    "The destination is entry point %d, which level %d does not have";
inline constexpr std::string_view kDestinationPlace =
    "The destination (%d, %d) lies outside the %d x %d map of level %d";
inline constexpr std::string_view kStart =
    "The start (start_level %d, start_entrypoint %d) is no entry point of the design: the party starts at "
    "[0,0]";
inline constexpr std::string_view kItem = "Item \"%s\" of \"%s\" is not in items.txt";
inline constexpr std::string_view kEquipment = "Monster \"%s\" carries \"%s\", which is not in items.txt";
inline constexpr std::string_view kMonster = "Monster \"%s\" of \"%s\" is not in monsters.txt";
inline constexpr std::string_view kSpell = "Spell \"%s\" of \"%s\" is not in spells.txt";
}  // namespace warnings

// Every pattern, the more particular before the more general where one text matches two.
std::span<const MessagePattern> messagePatterns();

// The row whose pattern `message` matches, or null.
const MessagePattern* findPattern(std::string_view message);
// The pattern of `message`: that of its row, or the message itself when no row matches.
std::string_view patternOf(std::string_view message);
// Whether `message` is `pattern` with its placeholders filled in.
bool matchesPattern(std::string_view pattern, std::string_view message);

}  // namespace morv
