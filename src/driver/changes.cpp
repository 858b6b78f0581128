/*
 * Condenses a run into facts and describes how they differ from those of earlier runs. factsOf
 * gathers the files written, the levels, and a count for each kind and pattern of record from the
 * outputs and the journal. changesText sets these against earlier facts, levels and files first,
 * then the record groups that differences finds and addDifferences prints. Kind and pattern
 * together identify a group across runs, so a reworded pattern counts as a different group. No
 * state is kept between calls; the caller supplies the earlier facts.
 */
#include "driver/changes.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

#include "core/text.h"
#include "driver/summary.h"

namespace morv::driver {

namespace {

// The record groups shown of what is new, and of what is fixed; more are counted in one line.
constexpr size_t kGroupsShown = 10;

// The prefix alone is not enough: isOutputName must accept the name as well.
bool isLevelFileName(const std::string& name) {
  return name.starts_with("Level") && isOutputName(name);
}

// The two blanks set a line below its heading, which changesText adds without them. The group
// lines bring two more of their own and so stand at four.
void addLine(std::string& out, std::string_view text) {
  out += cat("  ", text, "\n");
}

// Adds to what is already in `counts`, so factsOf can call it once for each list of the journal. A
// kind and pattern found in two lists, with 3 and 2 records, becomes one entry of 5; countOf
// relies on this, as it returns the first match.
void addCounts(std::vector<RunFacts::Count>& counts, const std::vector<const Journal::Group*>& groups) {
  for (const Journal::Group* group : groups) {
    auto same = std::find_if(counts.begin(), counts.end(), [&](const RunFacts::Count& count) {
      return count.kind == group->kind && count.pattern == group->pattern;
    });
    if (same != counts.end()) {
      same->count += group->count;
    } else {
      counts.push_back(RunFacts::Count{group->kind, group->pattern, group->count});
    }
  }
}

// A record group whose count went up or down from one run to the next.
struct Difference {
  RecordKind kind;
  // This is a view, so the text it was taken from, reached through the facts compared, must
  // outlive the Difference.
  std::string_view pattern;
  int64_t change;
  uint64_t now;
};

uint64_t countOf(const RunFacts& facts, RecordKind kind, std::string_view pattern) {
  for (const RunFacts::Count& count : facts.counts) {
    if (count.kind == kind && count.pattern == pattern) return count.count;
  }
  // A group that did not occur counts as 0, which lets a new group be compared like one that grew.
  return 0;
}

// The groups of the kinds that `stops` selects whose counts differ from `before` to `now`.
std::vector<Difference> differences(const RunFacts& before, const RunFacts& now, bool stops) {
  std::vector<Difference> out;
  for (const RunFacts::Count& count : now.counts) {
    // With `stops` true only the stops get past this line, with false only the other kinds.
    if ((count.kind == RecordKind::kStop) != stops) continue;
    const uint64_t was = countOf(before, count.kind, count.pattern);
    if (was != count.count)
      out.push_back({count.kind, count.pattern, static_cast<int64_t>(count.count - was), count.count});
  }
  for (const RunFacts::Count& count : before.counts) {
    if ((count.kind == RecordKind::kStop) != stops) continue;
    // The first loop has dealt with the groups that still occur, so only those that are gone are
    // added here, with their whole count as the drop.
    if (countOf(now, count.kind, count.pattern) == 0)
      out.push_back({count.kind, count.pattern, -static_cast<int64_t>(count.count), 0});
  }
  return out;
}

// "New, by message:" or "Fixed, by message:" and the groups whose count went that way.
void addDifferences(std::string& out, std::string_view head, const std::vector<Difference>& all, bool up) {
  std::vector<const Difference*> shown;
  for (const Difference& difference : all) {
    // `change` carries the direction, so two calls with opposite `up` split one list into its
    // rises and its falls, each still in the list's order.
    if ((difference.change > 0) == up) shown.push_back(&difference);
  }
  if (shown.empty()) return;
  addLine(out, cat(head, ", by message:"));
  size_t width = 0;
  // The width covers the groups beyond the limit too, so it is at least the size of any count
  // printed and the padding below cannot go under zero.
  for (const Difference* difference : shown)
    width = std::max(width, num(std::llabs(difference->change)).size());
  for (size_t i = 0; i < shown.size() && i < kGroupsShown; ++i) {
    const Difference& difference = *shown[i];
    const std::string count = num(std::llabs(difference.change));
    std::string pattern(difference.pattern);
    // A pattern may contain line ends; as blanks they keep the group on one line.
    std::replace(pattern.begin(), pattern.end(), '\n', ' ');
    addLine(out,
            cat("  ", std::string(width - count.size(), ' '), up ? "+" : "-", count, "  ", pattern, "  (",
                kindName(difference.kind), ", ", num(static_cast<int64_t>(difference.now)), " now)"));
  }
  // With twelve groups, ten are printed and this line counts the other 2.
  if (shown.size() > kGroupsShown)
    addLine(out, cat("  and ", num(static_cast<int64_t>(shown.size() - kGroupsShown)), " more messages"));
}

std::vector<std::string> namesOf(const std::vector<RunFacts::File>& files, bool unchanged) {
  std::vector<std::string> out;
  for (const RunFacts::File& file : files) {
    if (file.unchanged == unchanged) out.push_back(file.name);
  }
  return out;
}

// "Rewritten: a, b; the other 8 files kept their bytes and times." for the files a run created.
void addFiles(std::string& out, const RunFacts& now) {
  // Past this line at least one file was written, so when none was rewritten `same` is at least 1.
  if (now.check || now.written.empty()) return;
  const std::vector<std::string> rewritten = namesOf(now.written, false);
  const int64_t same = static_cast<int64_t>(now.written.size() - rewritten.size());
  if (rewritten.empty()) {
    addLine(out, same == 1 ? std::string("No file rewritten: the one file kept its bytes and time.")
                           : cat("No file rewritten: the ", num(same), " files kept their bytes and times."));
  } else if (same == 0) {
    addLine(out, cat("Rewritten: ", nameList(rewritten), "."));
  } else {
    addLine(out, cat("Rewritten: ", nameList(rewritten), "; the other ",
                     same == 1 ? std::string("file kept its bytes and time")
                               : cat(num(same), " files kept their bytes and times"),
                     "."));
  }
}

}  // namespace

// Levels are taken from the files written and then from `planned`, so a level that the run meant
// to write but did not reach still belongs to it and is not told as gone. `written` has one entry
// for each name, in the order of first writing.
RunFacts factsOf(const RunOutputs& outputs, const Journal& journal, const std::vector<std::string>& planned,
                 bool check) {
  RunFacts facts;
  facts.check = check;
  for (const OutputFile& file : outputs.files) {
    // A file that could not be created was not written, so it does not count among the files.
    if (file.state == OutputFile::State::kNotCreated) continue;
    auto same = std::find_if(facts.written.begin(), facts.written.end(),
                             [&](const RunFacts::File& written) { return written.name == file.name; });
    // A file written twice is unchanged only when neither writing changed it.
    if (same != facts.written.end()) {
      same->unchanged = same->unchanged && file.unchanged;
    } else {
      facts.written.push_back(RunFacts::File{file.name, file.unchanged});
    }
  }
  std::unordered_set<std::string> levels;
  for (const RunFacts::File& file : facts.written) {
    // The insert reports whether the name is new, which keeps a level from being listed twice when
    // it is both written and planned.
    if (isLevelFileName(file.name) && levels.insert(file.name).second) facts.levels.push_back(file.name);
  }
  for (const std::string& name : planned) {
    if (isLevelFileName(name) && levels.insert(name).second) facts.levels.push_back(name);
  }
  addCounts(facts.counts, journal.stopGroups());
  addCounts(facts.counts, journal.warningGroups());
  addCounts(facts.counts, journal.groups());
  addCounts(facts.counts, journal.apartGroups());
  return facts;
}

// `last` may be null when there is no earlier run, and then `lastComplete` is not looked at. If
// the last run was itself complete, both must point to the same object, since the wording is
// chosen by comparing the addresses.
std::string changesText(const RunFacts* last, const RunFacts* lastComplete, const RunFacts& now) {
  std::string out;
  if (last == nullptr) {
    // A check wrote nothing to compare.
    if (now.check) return out;
    out += "Against the files that were there:\n";
    addFiles(out, now);
    return out;
  }
  out += "Changes since the last run:\n";
  const std::unordered_set<std::string> before(last->levels.begin(), last->levels.end());
  const std::unordered_set<std::string> after(now.levels.begin(), now.levels.end());
  std::vector<std::string> changed;
  std::vector<std::string> added;
  std::vector<std::string> gone;
  for (const RunFacts::File& file : now.written) {
    if (!isLevelFileName(file.name)) continue;
    // A level unknown to the last run counts as added, even when its file was already there with
    // the same bytes. A known one counts as changed only if a real run wrote other bytes.
    if (!before.contains(file.name)) {
      added.push_back(file.name);
    } else if (!file.unchanged && !now.check) {
      changed.push_back(file.name);
    }
  }
  for (const std::string& name : now.levels) {
    // Planned levels that were not written count as added too; the search keeps out those the loop
    // above has listed.
    if (!before.contains(name) && std::find(added.begin(), added.end(), name) == added.end())
      added.push_back(name);
  }
  for (const std::string& name : last->levels) {
    if (!after.contains(name)) gone.push_back(name);
  }
  std::string levels;
  const auto part = [&](std::string_view head, const std::vector<std::string>& names) {
    if (names.empty()) return;
    // The first part brings the word "Levels", later ones a semicolon: one level added and one
    // gone gives "Levels added: a; gone: b".
    levels += cat(levels.empty() ? "Levels " : "; ", head, ": ", nameList(names));
  };
  part("changed", changed);
  part("added", added);
  part("gone", gone);
  if (!gone.empty())
    levels += gone.size() == 1 ? " (its file is left as it was)" : " (their files are left as they were)";
  addLine(out, levels.empty() ? std::string("No level changed, added or gone.") : levels + ".");
  addFiles(out, now);
  // The stops against the run before; the other records against the last run that went to its end,
  // as the runs that stopped since did not reach all of theirs. Of a run that stopped, only the new
  // are told: those it did not reach are not fixed.
  const RunFacts& base = lastComplete != nullptr ? *lastComplete : *last;
  std::vector<Difference> all = differences(*last, now, true);
  std::vector<Difference> records = differences(base, now, false);
  // This removes only the falls among the other records; the differences between the stops are in
  // `all` and stay untouched.
  if (now.stopped()) std::erase_if(records, [](const Difference& d) { return d.change < 0; });
  const std::string_view than = &base == last ? "the last run" : "the last run that went to its end";
  if (now.stopped()) {
    addLine(out, "The run stopped: of its reports, messages and warnings only the new ones are told.");
  } else if (records.empty()) {
    addLine(out, cat("The same reports, messages and warnings as ", than, "."));
  } else if (&base != last) {
    addLine(out, cat("Reports, messages and warnings against ", than, ":"));
  }
  all.insert(all.end(), records.begin(), records.end());
  // The largest change comes first, whichever way it went, so the cut after ten groups drops the
  // smallest. Equal sizes keep their order, which puts stops before other records because `all`
  // began with them.
  std::stable_sort(all.begin(), all.end(), [](const Difference& a, const Difference& b) {
    return std::llabs(a.change) > std::llabs(b.change);
  });
  addDifferences(out, "New", all, true);
  addDifferences(out, "Fixed", all, false);
  return out;
}

}  // namespace morv::driver
