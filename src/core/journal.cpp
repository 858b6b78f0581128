/*
 * Turns each record into one line of JSON and counts it by its message pattern. add() hands the
 * line to write(), which gathers bytes in waiting_ and passes them on through finish() once a
 * block has built up and a report file is attached; it then picks one of four group lists by the
 * record's kind and line, and count() updates that list. The destructor ends in finish() too, so
 * an attached file must stay open until then. A failed write is remembered in failed_ and ends the
 * writing, but not the counting.
 */
#include "core/journal.h"

#include <algorithm>

#include "core/messages.h"
#include "core/text.h"

namespace morv {

namespace {

constexpr size_t kLinesKept = 3;

bool isContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at `i` (its first byte not ASCII), or 0 when there is none.
size_t sequenceLength(std::string_view text, size_t i) {
  const unsigned char first = static_cast<unsigned char>(text[i]);
  size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII. The narrowed
  // bounds below apply to the second byte alone; later bytes need only be continuations.
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    if (first == 0xE0) low = 0xA0;   // no overlong forms
    if (first == 0xED) high = 0x9F;  // no surrogates
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  // Comes before any later byte is read, so a sequence cut off by the end of the text counts as
  // invalid.
  if (text.size() - i < length) return 0;
  const unsigned char second = static_cast<unsigned char>(text[i + 1]);
  if (second < low || second > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (!isContinuation(static_cast<unsigned char>(text[i + k]))) return 0;
  }
  return length;
}

void appendEscaped(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char escape[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 15]};
  out.append(escape, sizeof escape);
}

void appendString(std::string& out, std::string_view text) {
  out.push_back('"');
  appendJsonText(out, text);
  out.push_back('"');
}

void appendNumberOrNull(std::string& out, bool present, int32_t value) {
  out.append(present ? num(value) : std::string("null"));
}

void appendStringOrNull(std::string& out, bool present, std::string_view text) {
  if (present) {
    appendString(out, text);
  } else {
    out.append("null");
  }
}

}  // namespace

void appendJsonText(std::string& out, std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    // Runs of plain ASCII go in whole.
    size_t run = i;
    while (run < text.size()) {
      const unsigned char c = static_cast<unsigned char>(text[run]);
      if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
      ++run;
    }
    out.append(text.substr(i, run - i));
    i = run;
    if (i >= text.size()) break;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
      ++i;
    } else if (c < 0x20) {
      appendEscaped(out, c);
      ++i;
    } else if (const size_t length = sequenceLength(text, i); length != 0) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      appendEscaped(out, c);
      ++i;
    }
  }
}

std::string recordLine(const Record& record) {
  // A stop and a warning say which file they concern and what to do.
  const bool stop = record.kind == RecordKind::kStop || record.kind == RecordKind::kWarning;
  const Place& place = record.place;
  std::string out;
  out.reserve(160 + record.message.size());
  out.append("{\"kind\":");
  appendString(out, kindName(record.kind));
  out.append(",\"message\":");
  appendString(out, record.message);
  out.append(",\"pattern\":");
  appendString(out, record.pattern.empty() ? patternOf(record.message) : record.pattern);
  out.append(",\"line\":");
  appendNumberOrNull(out, record.line > 0, record.line);
  out.append(",\"level\":");
  appendNumberOrNull(out, place.inLevel, place.level);
  out.append(",\"event\":");
  // An event number counts only inside a level, so inEvent without inLevel still gives null.
  appendNumberOrNull(out, place.inLevel && place.inEvent, place.event);
  out.append(",\"type\":");
  appendStringOrNull(out, place.inLevel && place.inEvent, place.type);
  out.append(",\"file\":");
  appendStringOrNull(out, stop && !record.file.empty(), record.file);
  out.append(",\"advice\":");
  appendStringOrNull(out, stop && !record.advice.empty(), record.advice);
  out.append(",\"member_line\":");
  appendNumberOrNull(out, record.memberLine > 0, record.memberLine);
  out.append(",\"value\":");
  appendStringOrNull(out, record.hasValue, record.value);
  out.append("}\n");
  return out;
}

void Journal::write(std::string_view bytes) {
  constexpr size_t kBlock = size_t{1} << 16;
  waiting_.append(bytes);
  // Without a file the bytes stay here past the block size, since finish() would discard them.
  if (waiting_.size() >= kBlock && reportFile_ != nullptr) finish();
}

bool Journal::finish() {
  if (reportFile_ == nullptr) {
    // The run ended before its report file could be created: nothing is written anywhere.
    waiting_.clear();
    return true;
  }
  // After one failure nothing more is written, yet waiting_ is still emptied so that it cannot
  // grow for the rest of the run.
  if (!waiting_.empty() && !failed_) {
    failed_ = std::fwrite(waiting_.data(), 1, waiting_.size(), reportFile_) != waiting_.size();
  }
  waiting_.clear();
  // Bytes that fwrite took may still sit in the stream's buffer; flushing brings a failure such as
  // a full disk to light here.
  if (reportFile_ != nullptr && !failed_ && std::fflush(reportFile_) != 0) failed_ = true;
  return !failed_;
}

void Journal::add(const Record& record) {
  if (reporting_) write(recordLine(record));
  const std::string_view pattern = record.pattern.empty() ? patternOf(record.message) : record.pattern;
  switch (record.kind) {
    case RecordKind::kStop:
      ++stops_;
      count(stopGroups_, pattern, record.line, record.kind);
      return;
    case RecordKind::kWarning:
      ++warnings_;
      count(warningGroups_, pattern, record.line, record.kind);
      return;
    case RecordKind::kReport:
      ++reports_;
      // Zero means no line was set apart, so reports without a line stay in the ordinary groups. A
      // report set apart still counts in reports_.
      if (apartLine_ != 0 && record.line == apartLine_) {
        ++apartReports_;
        count(apartGroups_, pattern, record.line, record.kind);
        return;
      }
      break;
    case RecordKind::kMessage:
      ++messages_;
      break;
  }
  count(groups_, pattern, record.line, record.kind);
}

uint64_t Journal::warningsOf(std::string_view pattern) const {
  for (const Group& group : warningGroups_) {
    if (group.pattern == pattern) return group.count;
  }
  return 0;
}

void Journal::countWarning(std::string_view pattern, int32_t line) {
  ++warnings_;
  count(warningGroups_, pattern, line, RecordKind::kWarning);
}

void Journal::count(std::vector<Group>& groups, std::string_view pattern, int32_t line, RecordKind kind) {
  auto group = std::find_if(groups.begin(), groups.end(),
                            [&](const Group& candidate) { return candidate.pattern == pattern; });
  if (group == groups.end()) {
    // New groups go to the end and are never moved, which keeps the list in the order of first
    // records. The iterator is taken anew because push_back may reallocate.
    groups.push_back(Group{std::string(pattern), 0, {}, false, kind});
    group = groups.end() - 1;
  }
  ++group->count;
  if (line > 0 && std::find(group->lines.begin(), group->lines.end(), line) == group->lines.end()) {
    if (group->lines.size() < kLinesKept) {
      group->lines.push_back(line);
    } else {
      group->moreLines = true;
    }
  }
}

// The pointers lead into `groups` itself, so they hold only until a record with a new pattern is
// added to that list.
std::vector<const Journal::Group*> Journal::sorted(const std::vector<Group>& groups) {
  std::vector<const Group*> out;
  out.reserve(groups.size());
  for (const Group& group : groups) out.push_back(&group);
  std::stable_sort(out.begin(), out.end(),
                   [](const Group* a, const Group* b) { return a->count > b->count; });
  return out;
}

}  // namespace morv
