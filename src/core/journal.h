// The run's journal of what it told the designer: every report, console message and the stop, in
// the order they happened. Each is written at once as one JSON line to the report file of
// --report, when there is one, and counted by its message pattern for the summary at the end of
// the run; nothing else of it is kept, so the journal holds little whatever the run's size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/record.h"

namespace morv {

class Journal {
 public:
  // The records go to `reportFile` (null for none) as JSON Lines. A report file that does not take
  // its bytes does not stop the run: finish() tells.
  explicit Journal(std::FILE* reportFile = nullptr)
      : reportFile_(reportFile), reporting_(reportFile != nullptr) {}
  // A journal whose report file is created once the run may begin (attach()): the records before
  // it wait for it.
  struct Later {};
  explicit Journal(Later) : reporting_(true) {}
  ~Journal() { finish(); }
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  void add(const Record& record);
  // A warning of `pattern` at `line` counted as add() counts it, when no report file takes it whole.
  void countWarning(std::string_view pattern, int32_t line);
  // Whether the records go to a report file.
  bool reporting() const { return reporting_; }
  // The report file of a journal made for one later; what waited goes to it at the next block.
  void attach(std::FILE* reportFile) { reportFile_ = reportFile; }
  // Hands what is waiting to the report file; false when any write to it failed.
  bool finish();

  // The records of one pattern: how many, and the first three different design lines they have.
  struct Group {
    std::string pattern;
    uint64_t count = 0;
    std::vector<int32_t> lines;
    bool moreLines = false;                  // lines beyond the three
    RecordKind kind = RecordKind::kMessage;  // of the group's first record
  };
  // The groups of reports and messages, the largest first, and in the order of their first record
  // where they are the same size; those of the warnings, and those of the stops, likewise.
  std::vector<const Group*> groups() const { return sorted(groups_); }
  std::vector<const Group*> warningGroups() const { return sorted(warningGroups_); }
  std::vector<const Group*> stopGroups() const { return sorted(stopGroups_); }
  uint64_t reports() const { return reports_; }
  uint64_t messages() const { return messages_; }
  uint64_t warnings() const { return warnings_; }
  // From now on the reports at `line` (the root object's line, at which the members of a section
  // that is not there are reported) follow from a part of the design that could not be read: they
  // are counted apart.
  void countApartAt(int32_t line) { apartLine_ = line; }
  std::vector<const Group*> apartGroups() const { return sorted(apartGroups_); }
  uint64_t apartReports() const { return apartReports_; }
  // How many warnings of `pattern` were added so far.
  uint64_t warningsOf(std::string_view pattern) const;
  uint64_t stops() const { return stops_; }

 private:
  void write(std::string_view bytes);
  static void count(std::vector<Group>& groups, std::string_view pattern, int32_t line, RecordKind kind);
  static std::vector<const Group*> sorted(const std::vector<Group>& groups);

  std::FILE* reportFile_ = nullptr;
  bool reporting_ = false;  // the records are to go to a report file
  std::string waiting_;     // the report file's bytes not yet handed to it
  bool failed_ = false;
  std::vector<Group> groups_;
  std::vector<Group> warningGroups_;
  std::vector<Group> stopGroups_;
  std::vector<Group> apartGroups_;
  int32_t apartLine_ = 0;
  uint64_t apartReports_ = 0;
  uint64_t reports_ = 0;
  uint64_t messages_ = 0;
  uint64_t warnings_ = 0;
  uint64_t stops_ = 0;
};

// The record as one line of the report file, with its line end.
std::string recordLine(const Record& record);

// `text` as the inside of a JSON string: quotes, backslashes and control characters escaped, and
// each byte that is not part of valid UTF-8 as \u00XX of its value, so that any bytes give valid
// JSON. Appended to `out`.
void appendJsonText(std::string& out, std::string_view text);

}  // namespace morv
