#include "textdb/spells.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/text.h"
#include "textdb/database.h"
#include "textdb/pieces.h"

namespace morv::textdb {

namespace {

// Turns the design's spells into the records of a text database, one per array element, by giving
// convertRecords three callables. The first makes an empty list of name hashes, the second lays
// out one record and collects its name's hash in such a list, and the third appends a list to the
// caller's names. The database is opened before the records and closed after them, and the hashes
// are sorted last, once they are all together.
constexpr DatabaseFile kSpellsFile = {kSpellsFileName, "// Spell database file",
                                      "// The line above **must** be the first line of the spells file!!!",
                                      "Internal error in Spells.  f not null"};

// The literal holds a single backslash and carries its own line end, as it is written with raw().
constexpr std::string_view kSpellEndLine = "\\i(END)\n";

// "2+1*level": a base and an amount added per caster level, read in this order.
std::string perLevel(json::Cursor& spell, std::string_view base, std::string_view added) {
  // Both members are read into locals because the order in which a call's arguments are evaluated
  // is not fixed; read inside cat(), two absent members could be reported in either order.
  const int32_t baseValue = spell.integer(base);
  const int32_t addedValue = spell.integer(added);
  return cat(num(baseValue), "+", num(addedValue), "*level");
}

// Every record has the same 58 keys; the engine's keys without a counterpart in the design are
// written empty or with a fixed value. Nothing here sets quiet: every absent member is reported.
void convertSpell(json::Cursor& spell, Lines& db, std::vector<uint64_t>* names) {
  // Steps into the array's next element; the leave() at the end must match it, or the following
  // record would be read from the wrong depth.
  spell.enterElement();
  db.integerLine("ID?", spell.integer("id"));
  // Read once and used for both the line and the hash, so an absent name is reported once.
  const std::string_view name = spell.text("name");
  db.line("name", name);
  if (names != nullptr) names->push_back(nameHash(name));
  // The design's save_result goes under this key with the question mark; the "save result" key
  // further down stays empty.
  db.line("save_result?", spell.text("save_result"));
  db.integerLine("level", spell.integer("spell_level"));
  db.integerLine("target_area_square_size", spell.integer("target_area_square_size"));
  db.integerLine("target_min_count", spell.integer("target_min_count"));
  db.integerLine("unsure_byte", spell.integer("unsure_byte"));
  db.line("casting sound", "");
  db.line("Key", "0");
  db.line("cast msg", "");
  db.line("missile sound", "");
  db.line("coverage sound", "");
  db.line("hit sound", "");
  db.line("linger sound", "");
  db.line("cast art", "");
  db.line("missile art", "");
  db.line("target cover art", "");
  db.line("target hit art", "");
  db.line("target linger art", "");
  db.line("school", spell.text("spell_book"));
  db.line("cast by", "");
  db.line("friendly fire ok", spell.yesNo("target_friendly"));
  db.line("cumulative", "");
  db.line("can memorize", "");
  db.line("allow scribe", "");
  db.line("auto scribe", "");
  db.line("in camp", spell.yesNo("cast_in_camp"));
  db.line("in combat", spell.yesNo("cast_in_combat"));
  db.line("can be dispelled", "");
  db.line("lingers", "");
  db.line("linger affects once", "");
  db.line("save versus", spell.text("save_vs"));
  db.line("save result", "");
  db.line("Special Ability", spell.text("special_ability"));
  db.line("targeting type", spell.text("target_type"));
  // The number is in segments, and the units key after it is left empty.
  db.integerLine("casting time", spell.integer("cast_time_in_segments"));
  db.line("casting time units", "");
  db.line("target druation", perLevel(spell, "duration_base_rounds", "duration_rounds_added_per_level"));
  db.line("duration units", "");
  db.integerLine("Number of targets", spell.integer("target_max_count"));
  db.integerLine("Cast Priority?", spell.integer("cast_priority"));
  db.line("Combat Only?", spell.yesNo("combat_only"));
  db.line("Non-combat Targeting?", spell.text("non_combat_targeting"));
  db.line("target range", perLevel(spell, "range_base_squares", "range_squares_added_per_level"));
  db.line("attack bonus", "0");
  db.line("damage", "0");
  db.line("protection bonus", "0");
  db.line("healing", "0");
  db.line("price", "0");
  db.line("spell effect", "");
  db.line("activate script", "");
  db.line("modify script", "");
  db.line("saving throw script", "");
  db.line("saving throw failed script", "");
  db.line("saving throw succeeded script", "");
  db.line("spell attribute", "");
  db.line("begin script", "");
  db.line("end script", "");
  spell.leave();
}

}  // namespace

void convertSpells(Context& context, DatabaseFiles& files, json::Cursor& spells, DatabaseNames* names) {
  Database db(context, files);
  db.open(kSpellsFile);
  convertRecords(
      context, spells, db, [] { return std::make_unique<std::vector<uint64_t>>(); },
      [names](json::Cursor& spell, size_t, Lines& lines, std::vector<uint64_t>& part,
              ConversionCounts& counts) {
        lines.raw("\n");
        lines.raw(kBeginLine);
        // Without a caller's list the record gets null, so no name is hashed.
        convertSpell(spell, lines, names != nullptr ? &part : nullptr);
        lines.raw(kSpellEndLine);
        ++counts.spells;
      },
      [names](std::vector<uint64_t>& part) {
        // Appends as is: a name that two spells share stays in the list twice.
        if (names != nullptr) names->spells.insert(names->spells.end(), part.begin(), part.end());
      });
  db.close();
  // Sorting waits until here because each appended list may hold hashes smaller than those already
  // there.
  if (names != nullptr) sortHashes(names->spells);
}

}  // namespace morv::textdb
