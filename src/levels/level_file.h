// One LevelNNN.txt per element of the design's "levels" array.
#pragma once

#include <string>

#include "core/context.h"
#include "core/output.h"
#include "json/cursor.h"
#include "json/writer.h"
#include "levels/reference_checks.h"

namespace morv::levels {

// `levels` has entered the "levels" array (or failed to). Each level's references are checked
// through `checks` as it is handed on, when given.
void convertLevels(Context& context, json::Cursor& levels, ReferenceChecks* checks = nullptr);

// What follows a level handed on to the run, whose notes are in `references` and whose entry
// points the run's last: its references checked.
void levelHandedOn(Context& run, LevelReferences& references, ReferenceChecks* checks);
// A stop inside the level being handed on, called while it is handled: rethrown unless the run's
// level stops take it, and then the level is kept as far as it was read.
void levelStopped(Context& run, LevelReferences& references, ReferenceChecks* checks);

// Notes on the console's place that the conversion is in this level: its id (read without a
// report) and the line of its opening brace. `level` is a cursor inside the level element.
void enterLevel(Console& console, const json::Cursor& level);

// One level into its file, created through the context: `element` is a cursor inside the level
// element. The level's tree is had through a json::ElementTree for the time of the conversion.
void convertLevelFile(Context& context, const json::Cursor& element);
// The same for the level that `document` keeps apart at `level`, had by its node while the parse
// may still read the design; reports go where `reporter` sends them.
void convertLevelFile(Context& context, const json::Cursor& reporter, const json::Document& document,
                      json::NodeId level);

// The name of a level's file: "Level" and the level's id in at least three digits.
std::string levelFileName(json::Cursor& level);

// Writes the level's whole object into `file`. `level` is a cursor inside the level element.
void writeLevel(Context& context, json::Cursor& level, OutputSink& file);

// Writes "levelInfo": the map size (stopping on a map larger than 100 x 100), the level's name and
// its entry points, one per line; records the entry points in the last LevelEntryPoints record
// and the map size in the LevelState. `config` is the level's config cursor.
void writeLevelInfo(Context& context, json::Cursor& config, json::Writer& out);

}  // namespace morv::levels
