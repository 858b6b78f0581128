#include "driver/summary.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "core/text.h"
#include "driver/stages.h"
#include "levels/reference_checks.h"

namespace morv::driver {

namespace {

// A list of more level files than this shows them as a count and the first and last name.
constexpr size_t kLevelFilesListed = 8;

// Only 1 takes the singular: 0 gives "0 events".
std::string plural(int64_t count, std::string_view one, std::string_view many) {
  return cat(num(count), " ", count == 1 ? one : many);
}

// Looks at the shape alone, so "LevelX.txt" passes; isOutputName checks the number as well.
bool isLevelFile(const std::string& name) {
  return name.starts_with("Level") && name.ends_with(".txt");
}

// A line of the summary, two spaces in. Lines are not wrapped: a terminal does that, and a tool
// reading them finds each whole.
void addLine(std::string& out, std::string_view text) {
  out += cat("  ", text, "\n");
}

std::string folderText(const RunInputs& inputs) {
  return inputs.outputFolder.empty() ? std::string("the current folder")
                                     : cat("'", oneLine(inputs.outputFolder), "'");
}

std::string countsText(const ConversionCounts& counts) {
  std::string events = plural(counts.events, "event", "events");
  if (counts.towns > 0) {
    events += cat(" (", plural(counts.towns, "small town", "small towns"), " became ",
                  plural(counts.townEvents, "event", "events"), ")");
  }
  return cat(plural(counts.levels, "level", "levels"), ", ", events, ", ",
             plural(counts.monsters, "monster", "monsters"), ", ", plural(counts.spells, "spell", "spells"),
             " and ", plural(counts.items, "item", "items"));
}

// The files in the order they were first created, each with the state it was left in (a name
// written twice has the state of its last writing).
class FileStates {
 public:
  explicit FileStates(const RunOutputs& outputs) {
    for (const OutputFile& file : outputs.files) {
      auto [at, fresh] = index_.emplace(file.name, order_.size());
      if (fresh) {
        order_.push_back(&file);
      } else {
        order_[at->second] = &file;
      }
    }
  }
  std::vector<std::string> names(OutputFile::State state, bool withReportLog,
                                 const std::vector<std::string>& leftOut = {}) const {
    std::vector<std::string> out;
    for (const OutputFile* file : order_) {
      if (file->state != state || (!withReportLog && file->name == kReportLogFile)) continue;
      if (std::find(leftOut.begin(), leftOut.end(), file->name) != leftOut.end()) continue;
      out.push_back(file->name);
    }
    return out;
  }
  const OutputFile* find(std::string_view name) const {
    auto found = index_.find(name);
    return found == index_.end() ? nullptr : order_[found->second];
  }
  // Whether the run created the file (and did not only fail to).
  bool created(std::string_view name) const {
    auto found = index_.find(name);
    return found != index_.end() && order_[found->second]->state != OutputFile::State::kNotCreated;
  }

 private:
  std::vector<const OutputFile*> order_;
  std::unordered_map<std::string_view, size_t> index_;
};

// A pattern may span lines; joined by spaces, it keeps to its one line of the summary.
std::string shownPattern(std::string_view pattern) {
  std::string out(pattern);
  std::replace(out.begin(), out.end(), '\n', ' ');
  return out;
}

// The lines of `groups`, the count of the largest as wide as any.
void addGroupLines(std::string& out, const std::vector<const Journal::Group*>& groups) {
  const size_t width = groups.empty() ? 1 : num(static_cast<int64_t>(groups.front()->count)).size();
  for (const Journal::Group* group : groups) {
    std::string count = num(static_cast<int64_t>(group->count));
    std::string line =
        cat("  ", std::string(width - count.size(), ' '), count, "  ", shownPattern(group->pattern));
    if (!group->lines.empty()) {
      line += group->lines.size() == 1 && !group->moreLines ? "  (line " : "  (lines ";
      for (size_t i = 0; i < group->lines.size(); ++i) line += cat(i == 0 ? "" : ", ", num(group->lines[i]));
      line += group->moreLines ? ", ...)" : ")";
    }
    addLine(out, line);
  }
}

// The head of a list of groups: "3 reports, by message:", and for one alone "1 report:".
std::string groupsHead(std::string count, bool one) {
  return count + (one ? ":" : ", by message:");
}

void addGroups(std::string& out, const Journal& journal) {
  // The reports that follow from a part of the design that could not be read are told with it.
  const uint64_t reports = journal.reports() - journal.apartReports();
  const uint64_t messages = journal.messages();
  if (journal.stops() > 1) {
    addLine(out, groupsHead(plural(static_cast<int64_t>(journal.stops()), "stop", "stops"), false));
    addGroupLines(out, journal.stopGroups());
  }
  if (journal.warnings() > 0) {
    addLine(out, groupsHead(plural(static_cast<int64_t>(journal.warnings()), "warning", "warnings"),
                            journal.warnings() == 1));
    addGroupLines(out, journal.warningGroups());
  }
  if (reports == 0 && messages == 0) {
    addLine(out, "No reports and no other messages.");
    return;
  }
  std::string head;
  if (reports > 0) head = plural(static_cast<int64_t>(reports), "report", "reports");
  if (messages > 0) {
    if (!head.empty()) head += " and ";
    head += plural(static_cast<int64_t>(messages), reports > 0 ? "other message" : "message",
                   reports > 0 ? "other messages" : "messages");
  }
  addLine(out, groupsHead(head, reports + messages == 1));
  addGroupLines(out, journal.groups());
}

}  // namespace

// The names as a list, level files beyond a few as their count and range.
std::string nameList(const std::vector<std::string>& names) {
  size_t levels = 0;
  for (const std::string& name : names) levels += isLevelFile(name);
  std::string out;
  bool levelsDone = false;
  for (const std::string& name : names) {
    std::string item = name;
    // With nine level files the first stands for them all, as "9 level files (first to last)", and
    // the other eight are skipped; with eight, each is listed. First and last follow the order of
    // the list, not the level numbers.
    if (levels > kLevelFilesListed && isLevelFile(name)) {
      if (levelsDone) continue;
      levelsDone = true;
      const auto last = std::find_if(names.rbegin(), names.rend(), isLevelFile);
      item = cat(num(static_cast<int64_t>(levels)), " level files (", name, " to ", *last, ")");
    }
    if (!out.empty()) out += ", ";
    out += item;
  }
  return out;
}

// First of all: the design was read only up to a line, and what was lost with the rest.
void addReadInPart(std::string& out, const SummaryFacts& facts) {
  const ReadInPart& part = *facts.readInPart;
  addLine(out, cat("The design file was read only up to ", oneLine(facts.designPath), ":", num(part.line),
                   ": ", part.diagnostic, "."));
  if (!part.advice.empty()) addLine(out, cat("  ", part.advice));
  if (!part.lost.empty()) addLine(out, cat("  Lost with the rest of the file: ", part.lost, "."));
  const uint64_t reports = facts.journal.apartReports();
  if (reports > 0) {
    addLine(out, cat("  ", plural(static_cast<int64_t>(reports), "report follows", "reports follow"),
                     " from what was lost:"));
    std::string lines;
    addGroupLines(lines, facts.journal.apartGroups());
    for (size_t at = 0; at < lines.size();) {
      const size_t end = lines.find('\n', at);
      addLine(out, cat("  ", std::string_view(lines).substr(at, end - at)));
      at = end + 1;
    }
  }
}

std::string stopText(const std::string& designPath, const StopFacts& stop) {
  std::string where =
      stop.line > 0 ? cat(oneLine(designPath), ":", num(stop.line), ": ") : std::string("convertmorv: ");
  const std::string place = stop.place.describe();
  if (!place.empty()) where += place + ": ";
  std::string out = cat(where, stop.what, "\n");
  if (!stop.advice.empty()) out += cat("    ", stop.advice, "\n");
  return out;
}

namespace {

// The files written from the part of the design that could be read, when there are any.
void addFromPart(std::string& out, bool check, const std::vector<std::string>& partial) {
  if (partial.empty()) return;
  addLine(out, cat(check ? "Would be written from the part of the design that could be read: "
                         : "Written from the part of the design that could be read: ",
                   nameList(partial), "."));
}

// The summary's first line: how the run ended.
std::string headLine(const SummaryFacts& facts) {
  std::string head = facts.inputs.check ? "Summary of the check (no file was written): " : "Summary: ";
  if (facts.stop != nullptr) {
    const StopFacts& stop = *facts.stop;
    const uint64_t stops = facts.journal.stops();
    head += stops > 1
                ? cat("stopped ", num(static_cast<int64_t>(stops)), " times, first by \"", stop.alert, "\"")
                : cat("stopped by \"", stop.alert, "\"");
    if (stop.line > 0) head += cat(" at ", oneLine(facts.designPath), ":", num(stop.line));
    const std::string place = stop.place.describe();
    if (!place.empty()) head += cat(stop.line > 0 ? ", " : " in ", place);
    head += ".";
  } else if (!facts.outputs.notWritten.empty()) {
    head += "complete, but not every file was written (exit code 2).";
  } else {
    head += "complete.";
  }
  return head + "\n";
}

// The files of a run that went to its end: written, written from the part of the design that
// could be read (`fromPart`, listed apart), not written.
void addFilesOfACompleteRun(std::string& out, const SummaryFacts& facts, const FileStates& files,
                            const std::vector<std::string>& fromPart,
                            const std::vector<std::string>& partial) {
  const bool check = facts.inputs.check;
  const std::vector<std::string> written = files.names(OutputFile::State::kComplete, true, fromPart);
  if (!written.empty()) {
    addLine(out, cat(check ? "Would be written in " : "Written in ", folderText(facts.inputs), ": ",
                     nameList(written), "."));
  }
  addFromPart(out, check, partial);
  if (!facts.outputs.notWritten.empty()) {
    addLine(out, cat("Not written, as it could not be created: ", nameList(facts.outputs.notWritten),
                     "; the files beside it are complete."));
  }
}

// The files of a stopped run: complete, written from the part that could be read, partial (the
// report log among them when it could not take what it held), not written, and what the report
// log holds.
void addFilesOfAStoppedRun(std::string& out, const SummaryFacts& facts, const FileStates& files,
                           const std::vector<std::string>& fromPart,
                           const std::vector<std::string>& partial) {
  const bool check = facts.inputs.check;
  const std::vector<std::string> complete = files.names(OutputFile::State::kComplete, false, fromPart);
  std::vector<std::string> writing = files.names(OutputFile::State::kWriting, false);
  // The log is partial when its own write stopped the run, or when it could not take what it held
  // at the stop.
  const OutputFile* log = files.find(kReportLogFile);
  const bool logTailLost = log != nullptr && log->tailLost;
  const bool logPartial = facts.stop->file == kReportLogFile || logTailLost;
  if (logPartial) writing.push_back(std::string(kReportLogFile));
  std::vector<std::string> notWritten;
  for (const std::string& name : facts.planned) {
    if (!files.created(name)) notWritten.push_back(name);
  }
  if (!complete.empty()) {
    addLine(out, cat(check ? "Would be complete in " : "Complete in ", folderText(facts.inputs), ": ",
                     nameList(complete), "."));
  }
  addFromPart(out, check, partial);
  if (!writing.empty()) {
    addLine(out, cat(check ? "Would be partial, written as far as the stop: "
                           : "Partial, written as far as the stop: ",
                     nameList(writing), "."));
  }
  if (!notWritten.empty()) addLine(out, cat("Not written: ", nameList(notWritten), "."));
  if (!check && !logPartial && files.created(kReportLogFile))
    addLine(out, cat(kReportLogFile, " holds the reports up to the stop."));
  if (logTailLost && facts.stop->file != kReportLogFile) {
    addLine(
        out,
        cat(kReportLogFile,
            " could not take all its reports at the stop (a full disk or a file size limit): it holds the "
            "first of them, not all of those up to the stop."));
  }
}

}  // namespace

std::string summaryText(const SummaryFacts& facts) {
  const RunInputs& inputs = facts.inputs;
  const FileStates files(facts.outputs);
  std::string out = headLine(facts);
  if (facts.readInPart != nullptr) addReadInPart(out, facts);
  // A check that went on after its stops converted more than what came before the first.
  const bool beforeTheStop = facts.stop != nullptr && facts.journal.stops() <= 1;
  addLine(out, cat(beforeTheStop ? "Converted before the stop: " : "Converted: ",
                   countsText(facts.outputs.counts), "."));

  // The files whose sections were lost with a part of the design that could not be read.
  static const std::vector<std::string> kNone;
  const std::vector<std::string>& fromPart = facts.readInPart != nullptr ? facts.readInPart->fromPart : kNone;
  std::vector<std::string> partial;
  for (const std::string& name : files.names(OutputFile::State::kComplete, false)) {
    if (std::find(fromPart.begin(), fromPart.end(), name) != fromPart.end()) partial.push_back(name);
  }
  if (facts.stop == nullptr) {
    addFilesOfACompleteRun(out, facts, files, fromPart, partial);
  } else {
    addFilesOfAStoppedRun(out, facts, files, fromPart, partial);
  }
  if (!facts.olderFiles.empty()) {
    addLine(out, cat("Not from this run (older files of the output names, left as they were): ",
                     nameList(facts.olderFiles), "."));
  }
  addGroups(out, facts.journal);
  if (facts.journal.reports() > 0 && !inputs.check && files.created(kReportLogFile) &&
      facts.stop == nullptr) {
    addLine(out,
            cat("Every report is in ", oneLine(inputs.outputFolder), kReportLogFile, ", with its design line",
                facts.journal.messages() > 0 ? "; the other messages are not." : "."));
  }
  if (facts.seconds) {
    char took[32];
    std::snprintf(took, sizeof took, "%.2f", *facts.seconds);
    addLine(out, cat("Took ", took, " s."));
  }
  return out;
}

bool isOutputName(const std::string& name) {
  for (std::string_view fixed : fixedOutputFiles()) {
    if (name == fixed) return true;
  }
  if (!isLevelFile(name) || name.size() > 24) return false;
  // The number as "%03d" writes it: a round trip gives the same name.
  const std::string digits = name.substr(5, name.size() - 9);
  if (digits.empty()) return false;
  size_t i = digits[0] == '-' ? 1 : 0;
  if (i == digits.size()) return false;
  for (size_t k = i; k < digits.size(); ++k) {
    if (digits[k] < '0' || digits[k] > '9') return false;
  }
  const long long value = std::stoll(digits);
  if (value < INT32_MIN || value > INT32_MAX) return false;
  return levels::levelFileOf(static_cast<int32_t>(value)) == name;
}

// A folder that cannot be opened gives an empty list, and an error on the way ends the walk with
// the names found so far. Errors are taken as codes, so that an unreadable folder does not throw.
std::vector<std::string> olderOutputFiles(const std::string& folder, const RunOutputs& outputs,
                                          const std::vector<std::string>& inputs) {
  std::vector<std::string> names;
  const FileStates files(outputs);
  std::error_code error;
  std::filesystem::directory_iterator entries(folder.empty() ? std::string(".") : folder, error);
  if (error) return names;
  for (auto it = std::filesystem::begin(entries); it != std::filesystem::end(entries); it.increment(error)) {
    if (error) break;
    // Kept apart from `error`, so that one entry that cannot be examined is passed over without
    // ending the walk.
    std::error_code kindError;
    if (!it->is_regular_file(kindError)) continue;
    const std::string name = it->path().filename().string();
    if (!isOutputName(name)) continue;
    // A file the run failed to create is not skipped here: what lies under that name is older.
    if (files.created(name)) continue;
    // Compares the files themselves, not the spelling of their paths, so an input reached by
    // another path is still recognised. A comparison that fails counts as no match.
    const bool input = std::any_of(inputs.begin(), inputs.end(), [&](const std::string& path) {
      std::error_code sameError;
      return std::filesystem::equivalent(it->path(), path, sameError);
    });
    if (!input) names.push_back(name);
  }
  // The directory is walked in no particular order; sorting makes the list repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace morv::driver
