// The records of a run as the --report file holds them, the patterns they are grouped by, and the
// journal's groups for the summary.
#include "core/journal.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/messages.h"
#include "support/strict_json.h"

namespace morv {
namespace {

using morv::testing::JsonValue;
using morv::testing::parseJson;

// Checks how the journal's records become text and how they are summed up. The first tests take
// single steps: escaping a string for JSON, laying out a record as one line, and finding the
// pattern that a message belongs to. Another goes over the pattern table itself, since a message
// must lead to its own row and not to an earlier one. The last test sends records through a
// journal into a temporary file, then compares its counts and groups and reads the file back with
// a strict JSON parser.
TEST(JournalText, EscapesWhatJsonMustAndKeepsValidUtf8) {
  struct Case {
    const char* what;
    std::string text;
    std::string json;
  } cases[] = {
      {"plain", "Cannot find data named id", "Cannot find data named id"},
      {"quotes and backslashes", "type of \"a\\b\"", "type of \\\"a\\\\b\\\""},
      {"control characters", std::string("a\nb\tc\r\x01\x1f", 8), "a\\u000ab\\u0009c\\u000d\\u0001\\u001f"},
      {"a NUL byte", std::string("a\0b", 3), "a\\u0000b"},
      {"valid UTF-8 of every length", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
       "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"a lone continuation byte", "a\x80z", "a\\u0080z"},
      {"a cut sequence at the end", "a\xE2\x82", "a\\u00e2\\u0082"},
      {"an overlong form", "\xC0\xAF", "\\u00c0\\u00af"},
      {"an overlong three-byte form", "\xE0\x80\xAF", "\\u00e0\\u0080\\u00af"},
      {"a surrogate", "\xED\xA0\x80", "\\u00ed\\u00a0\\u0080"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\\u00f4\\u0090\\u0080\\u0080"},
      {"bytes that never occur", "\xFF\xFE", "\\u00ff\\u00fe"},
      {"DEL stays", "\x7f", "\x7f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out;
    appendJsonText(out, c.text);
    EXPECT_EQ(out, c.json);
    JsonValue value;
    std::string error;
    // The quotes are added here because appendJsonText writes only the inside of the string.
    // Parsing shows that the result is valid JSON even for broken input; the parsed value is not
    // compared, as escaped stray bytes do not come back as the same bytes.
    EXPECT_TRUE(parseJson("\"" + out + "\"", value, error)) << error;
  }
}

TEST(JournalText, ARecordIsOneLineOfEveryMemberInOrder) {
  // The second arguments of enterLevel and enterEvent, 300 and 360, show up nowhere in the
  // expected line: "line" is the record's own 369.
  Record report{RecordKind::kReport, "Cannot find data named item_4_quantity", 369};
  report.place.enterLevel(20, 300);
  report.place.enterEvent(7, "Give Treasure", 360);
  EXPECT_EQ(
      recordLine(report),
      "{\"kind\":\"report\",\"message\":\"Cannot find data named item_4_quantity\",\"pattern\":\"Cannot "
      "find data named %s\",\"line\":369,\"level\":20,\"event\":7,\"type\":\"Give Treasure\",\"file\":null,"
      "\"advice\":null,\"member_line\":null,\"value\":null}\n");

  Record message{RecordKind::kMessage, "syntax error in string:\n\"open", 0, {}, "ignored", "ignored"};
  EXPECT_EQ(
      recordLine(message),
      "{\"kind\":\"message\",\"message\":\"syntax error in string:\\u000a\\\"open\",\"pattern\":\"syntax "
      "error in string:\\u000a%s\",\"line\":null,\"level\":null,\"event\":null,\"type\":null,\"file\":null,"
      "\"advice\":null,\"member_line\":null,\"value\":null}\n");

  // A stop, unlike the message above, does give its file and advice. With a level entered but no
  // event, "event" and "type" stay null, and a message without a variable part is its own pattern.
  Record stop{RecordKind::kStop, "Map too large", 12, {}, "Level003.txt", "Make the map smaller."};
  stop.place.enterLevel(3, 10);
  EXPECT_EQ(recordLine(stop),
            "{\"kind\":\"stop\",\"message\":\"Map too large\",\"pattern\":\"Map too large\",\"line\":12,"
            "\"level\":3,\"event\":null,\"type\":null,\"file\":\"Level003.txt\",\"advice\":\"Make the map "
            "smaller.\",\"member_line\":null,\"value\":null}\n");

  // A report of a value that could not be converted gives the member's line and the value.
  Record weaponType{RecordKind::kReport, "Cannot determine weapon type of \"bow\"", 56};
  weaponType.memberLine = 58;
  weaponType.value = "bow";
  // The flag goes with the value; the records above, which set neither, give "value" as null.
  weaponType.hasValue = true;
  EXPECT_EQ(
      recordLine(weaponType),
      "{\"kind\":\"report\",\"message\":\"Cannot determine weapon type of \\\"bow\\\"\",\"pattern\":"
      "\"Cannot determine weapon type of \\\"%s\\\"\",\"line\":56,\"level\":null,\"event\":null,\"type\":"
      "null,\"file\":null,\"advice\":null,\"member_line\":58,\"value\":\"bow\"}\n");

  Record warning{RecordKind::kWarning,
                 "\"yes_event\" chains to event 13, which level 2 does not have",
                 255,
                 {},
                 "Level002.txt",
                 "Chain to an event of the level."};
  warning.place.enterLevel(2, 184);
  warning.place.enterEvent(6, "Question Yes No", 254);
  // Here the member's line equals the record's own, and both are written. The value 13 is text, so
  // it comes out quoted, while the pattern has %d in its place.
  warning.memberLine = 255;
  warning.value = "13";
  warning.hasValue = true;
  EXPECT_EQ(
      recordLine(warning),
      "{\"kind\":\"warning\",\"message\":\"\\\"yes_event\\\" chains to event 13, which level 2 does not "
      "have\",\"pattern\":\"\\\"%s\\\" chains to event %d, which level %d does not have\",\"line\":255,"
      "\"level\":2,\"event\":6,\"type\":\"Question Yes No\",\"file\":\"Level002.txt\",\"advice\":\"Chain "
      "to an event of the level.\",\"member_line\":255,\"value\":\"13\"}\n");
}

TEST(MessagePatterns, GiveTheRowOfEachMessageWithItsVariablePart) {
  // `pattern` is the expected row, or the message itself when no row fits, as with "Converting
  // level 7". A %s may stand for nothing, as in the message that ends after "named ". Where the
  // row has no quotes around its %s, the quotes belong to the variable part: 'a' is taken with
  // them.
  struct Case {
    std::string message;
    std::string pattern;
  } cases[] = {
      {"Cannot find data named item_4_quantity", "Cannot find data named %s"},
      {"Cannot find data named ", "Cannot find data named %s"},
      {"Cannot determine weapon type of \"ammo\"", "Cannot determine weapon type of \"%s\""},
      {"Unable to map graphic for picture 'skeleton'", "Unable to map graphic for picture '%s'"},
      {"Cannot map background named 'x y' to a graphic file",
       "Cannot map background named '%s' to a graphic file"},
      {"Not Implemetned cd941", "Not Implemetned %x"},
      {"Not Implemetned 551", "Not Implemetned %x"},
      {"Not Implemetned xyz", "Not Implemetned xyz"},  // no hexadecimal number: no row
      {"Cannot open output file 'Level007.txt'", "Cannot open output file '%s'"},
      {"parsing stopped: member name 'a' is not followed by a colon (found 'b')",
       "parsing stopped: member name %s is not followed by a colon (found %s)"},
      {"parsing stopped: member name '\\r' is not followed by a colon (found 'art'); the file has CR LF line "
       "ends, "
       "which the reader does not accept",
       "parsing stopped: member name %s is not followed by a colon (found %s); the file has CR LF line ends, "
       "which the reader does not accept"},
      {"List not properly terminated (found 'sounds')", "List not properly terminated (found %s)"},
      {"Error reading string:\n\"a\",\"b\"", "Error reading string:\n%s"},
      {"Unknown event trigger type", "Unknown event trigger type"},
      {"Converting level 7", "Converting level 7"},  // progress, no message
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(patternOf(c.message), c.pattern);
  }
  // %d takes a sign but must be followed at once by the row's next text, so the "a" after 12 is no
  // match. The whole text has to fit: "ab" lacks the final "c", while "abc" fits with both %s
  // empty.
  EXPECT_TRUE(matchesPattern("%d lines", "-12 lines"));
  EXPECT_FALSE(matchesPattern("%d lines", "12a lines"));
  EXPECT_FALSE(matchesPattern("a%sb%sc", "ab"));
  EXPECT_TRUE(matchesPattern("a%sb%sc", "abc"));
}

TEST(MessagePatterns, EveryStopHasAdviceAndNoPatternIsTwice) {
  const auto rows = messagePatterns();
  for (size_t i = 0; i < rows.size(); ++i) {
    for (size_t k = i + 1; k < rows.size(); ++k) EXPECT_NE(rows[i].pattern, rows[k].pattern);
    // A message of the row's pattern finds that row, not one before it.
    std::string sample(rows[i].pattern);
    // Builds a message from the row by filling its holes, so "Cannot find data named %s" becomes
    // "Cannot find data named name". The fillings hold no hole themselves, so the inner search
    // comes to an end.
    for (const auto& [hole, filling] :
         {std::pair<std::string, std::string>{"%s", "name"}, {"%d", "7"}, {"%x", "1f"}}) {
      for (size_t at = sample.find(hole); at != std::string::npos; at = sample.find(hole, at))
        sample.replace(at, 2, filling);
    }
    // Compares addresses, not texts: findPattern must return the very element of the table that
    // messagePatterns gives. A broader row placed earlier would catch the sample and fail here.
    EXPECT_EQ(findPattern(sample), &rows[i]) << sample;
  }
  // The stops are listed by hand, so a new stop message is covered only once it is added here.
  for (const char* stop :
       {"Map too large", "Cell outside map boundaries", "Import Internal Error", "JReader error",
        "Not Implemetned 3abd", "Design file too large", "Cannot write output file 'items.txt'"}) {
    // Has to be an ASSERT, as the next line dereferences the result.
    ASSERT_NE(findPattern(stop), nullptr) << stop;
    EXPECT_FALSE(findPattern(stop)->advice.empty()) << stop;
  }
}

TEST(Journal, WritesEachRecordAsItComesAndGroupsThemByPattern) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    Journal journal(file);
    // Five reports on four different lines: the group counts all five but lists 5, 9 and 12. The
    // repeated 5 takes no second place, and 30, the fourth line, only sets moreLines.
    const int32_t lines[] = {5, 9, 5, 12, 30};
    for (int32_t line : lines) journal.add(Record(RecordKind::kReport, "Cannot find data named x", line));
    journal.add(Record(RecordKind::kMessage, "Unable to map graphic for picture 'a'", 0));
    journal.add(Record(RecordKind::kMessage, "Unable to map graphic for picture 'b'", 7));
    journal.add(Record(RecordKind::kReport, "Unknown event trigger type", 3));
    // The stop is written to the file but is in neither count and forms no group: 5 + 1 reports, 2
    // messages and three groups remain.
    journal.add(Record(RecordKind::kStop, "Map too large", 1, Place(), {}, "x"));
    EXPECT_EQ(journal.reports(), 6u);
    EXPECT_EQ(journal.messages(), 2u);
    const auto groups = journal.groups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0]->pattern, "Cannot find data named %s");
    EXPECT_EQ(groups[0]->count, 5u);
    EXPECT_EQ(groups[0]->lines, (std::vector<int32_t>{5, 9, 12}));
    EXPECT_TRUE(groups[0]->moreLines);
    EXPECT_EQ(groups[1]->pattern, "Unable to map graphic for picture '%s'");
    EXPECT_EQ(groups[1]->lines, (std::vector<int32_t>{7}));
    EXPECT_FALSE(groups[1]->moreLines);
    EXPECT_EQ(groups[2]->pattern, "Unknown event trigger type");
    // Called before the file is read back, and its result tells whether the writing succeeded.
    EXPECT_TRUE(journal.finish());
  }
  // The file is still open after the journal is gone; the test made it and closes it itself.
  std::rewind(file);
  std::string written;
  char block[4096];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) written.append(block, got);
  std::fclose(file);
  size_t lines = 0;
  for (size_t start = 0; start < written.size();) {
    const size_t end = written.find('\n', start);
    // Each record must end with a line end. The ASSERT also keeps the loop finite, since npos + 1
    // would set `start` back to 0.
    ASSERT_NE(end, std::string::npos);
    JsonValue value;
    std::string error;
    EXPECT_TRUE(parseJson(written.substr(start, end - start), value, error)) << error;
    start = end + 1;
    ++lines;
  }
  // Five reports, two messages, one more report and the stop: one line each, with nothing merged
  // by the grouping.
  EXPECT_EQ(lines, 9u);
}

}  // namespace
}  // namespace morv
