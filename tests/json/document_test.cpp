/*
 * Checks how a text becomes a tree, where reading stops and what is left afterwards. A parse
 * returns 0, returns a nonzero status for some faults, or throws for broken list structure,
 * excessive depth and exceeded limits. The tests compare the tree through dumpTree, in which L
 * gives the line where a list opens and @ the line where a node ended. The later tests cover
 * progress output, releasing the tree and finding members, which need a parse before them.
 */
#include "json/document.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "core/abort.h"
#include "json/tree_dump.h"

namespace morv::json {
namespace {

using namespace std::string_literals;

// The input and the tree are strings, not character pointers, so that a case can contain a NUL;
// such literals need the s suffix, or they would end at it.
struct ParseCase {
  const char* title;
  std::string input;
  int32_t status;
  std::string tree;
};

// A failing case is named by its title, not by a dump of its bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << c.title;
}

// "trailing commas are ignored" -> "TrailingCommasAreIgnored": a test name stable from run to run.
std::string caseName(const ::testing::TestParamInfo<ParseCase>& info) {
  // The test framework accepts just letters, digits and underscores in a name and requires names
  // to differ, so two titles that differ in punctuation or spacing alone would collide.
  std::string name;
  bool upper = true;
  for (const char* p = info.param.title; *p != '\0'; ++p) {
    // The character functions are undefined for negative values, which a plain char can hold.
    const unsigned char c = static_cast<unsigned char>(*p);
    if (std::isalnum(c) == 0) {
      upper = true;
      continue;
    }
    name += upper ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
    upper = false;
  }
  return name;
}

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, BuildsTheTree) {
  const ParseCase& c = GetParam();
  Console console;
  Document doc(c.input, console);
  EXPECT_EQ(doc.parse(), c.status);
  EXPECT_EQ(dumpTree(doc), c.tree);
  EXPECT_EQ(console.capturedOut(), "");
}

// The statuses here are 1 for an early end, 2 for a token that cannot start a member, 3 for a name
// without a colon and 4 for a line end in a quoted text. A member still unfinished at such a stop
// is dropped whole. Punctuation in a value's place is used up as that value: in {a:} the brace
// becomes the empty value, the root is left unclosed and the status is 1.
INSTANTIATE_TEST_SUITE_P(
    Grammar, ParseTest,
    ::testing::Values(
        ParseCase{"trailing commas are ignored", "{\"a\":[1,2,],\"b\":\"x\",}", 0,
                  "{L1 a:[L1 \"1\"@1 \"2\"@1]@1 b:\"x\"@1}"},
        ParseCase{"quotes are optional and nothing is interpreted",
                  "{\"n\":12,n2:\"12\",t:true,f:\"false\",z:null,w:\"two words\"}", 0,
                  "{L1 n:\"12\"@1 n2:\"12\"@1 t:\"true\"@1 f:\"false\"@1 z:\"null\"@1 w:\"two words\"@1}"},
        ParseCase{"a backslash takes the next character literally",
                  "{\"a\":\"x\\ny\",\"b\":\"say \\\"hi\\\"\",c:un\\,quoted}", 0,
                  "{L1 a:\"xny\"@1 b:\"say \"hi\"\"@1 c:\"un,quoted\"@1}"},
        ParseCase{"an escaped line end stays in a quoted text", "{\"a\":\"x\\\ny\"}", 0, "{L1 a:\"x\ny\"@2}"},
        ParseCase{"an unquoted value keeps the comma or brace that ends it", "{a:1,b:2}", 0,
                  "{L1 a:\"1\"@1 b:\"2\"@1}"},
        ParseCase{"quote, bracket and brace inside an unquoted value are ordinary", "{a:x\"[{y}", 0,
                  "{L1 a:\"x\"[{y\"@1}"},
        ParseCase{"punctuation where a value belongs is an empty value", "{a:}", 1, "{L1 a:\"\"@1}"},
        ParseCase{"an empty element between commas", "{a:[,]}", 0, "{L1 a:[L1 \"\"@1]@1}"},
        ParseCase{"text after the top-level object is never read", "{a:1} ] garbage \"", 0, "{L1 a:\"1\"@1}"},
        ParseCase{"the file ends inside the document", "{a:1,b:[1,2", 1, "{L1 a:\"1\"@1}"},
        ParseCase{"the file ends inside an unquoted value", "{a:1,b:23", 1, "{L1 a:\"1\"@1}"},
        ParseCase{"a token that cannot start a member", "{a:1,[}", 2, "{L1 a:\"1\"@1}"},
        ParseCase{"a member name without a colon", "{a:1,b 2}", 3, "{L1 a:\"1\"@1}"},
        ParseCase{"CR LF line ends leave the root empty", "{\r\n\"a\": 1\r\n}\r\n", 3, "{L1}"},
        ParseCase{"a quoted text that runs to the end of its line", "{a:1,\nb:{c:\"x\n\"}}", 4,
                  "{L1 a:\"1\"@1}"},
        ParseCase{"NUL and 0x1A are ordinary bytes", "{a:\"x\0\x1A\"}"s, 0, "{L1 a:\"x\0\x1A\"@1}"s}),
    caseName);

TEST(ParseLines, NodesAndListsRememberTheirLines) {
  Console console;
  Document doc(
      "{\n"
      "  \"a\": \"1\",\n"
      "  \"b\": {\n"
      "    \"c\": 2\n"
      "  },\n"
      "  \"d\": [\n"
      "    {\"e\": x\n"
      "    }\n"
      "  ]\n"
      "}\n",
      console);
  EXPECT_EQ(doc.parse(), 0);
  // An unquoted value ended by a line end belongs to the following line.
  EXPECT_EQ(dumpTree(doc), "{L1 a:\"1\"@2 b:{L3 c:\"2\"@5}@5 d:[L6 {L7 e:\"x\"@8}@8]@9}");
}

// The tree is what must remain after the exception. An empty text there, "", means that no root
// object was begun.
struct AbortCase {
  std::string input;
  std::string text;
  int32_t line;
  std::string tree;
};

TEST(ParseStructuralErrors, StopTheRunSilently) {
  // A finished value is kept although the separator after it is missing: "two" stays when "words"
  // is found. A list still open is dropped with its member, so {a:[1 and a line end leave an empty
  // root. In {a:,b:1} the first comma is used up as the value, so no separator is left before b.
  const AbortCase cases[] = {
      {"", "File missing open '{' (found nothing)", 1, "\"\""},
      {"  [1]", "File missing open '{' (found '[')", 1, "\"\""},
      {"{\"a\":1 \"b\":2}", "List not properly terminated (found 'b')", 1, "{L1 a:\"1\"@1}"},
      {"{a:1, b:two words}", "List not properly terminated (found 'words')", 1, "{L1 a:\"1\"@1 b:\"two\"@1}"},
      {"{a:,b:1}", "List not properly terminated (found 'b')", 1, "{L1 a:\"\"@1}"},
      {"{a:[1\n2]}", "Array not properly terminated (found '2')", 2, "{L1}"},
      {"{a:1,b:{c:1 d}}", "List not properly terminated (found 'd')", 1, "{L1 a:\"1\"@1}"},
  };
  for (const AbortCase& c : cases) {
    SCOPED_TRACE(c.input);
    Console console;
    Document doc(c.input, console);
    try {
      doc.parse();
      ADD_FAILURE() << "no stop";
    } catch (const SilentAbort& stop) {
      EXPECT_EQ(stop.text, c.text);
      EXPECT_EQ(stop.line, c.line);
    }
    // The document stays readable after the exception, with its status and partial tree.
    EXPECT_EQ(doc.status(), kUnexpectedToken);
    EXPECT_EQ(dumpTree(doc), c.tree);
  }
}

TEST(ParseStops, DescribeWhatWasFound) {
  struct Case {
    std::string input;
    int32_t line;
    std::string description;
  } cases[] = {
      {"{a:1,\n", 2, "parsing stopped: the file ends inside the document"},
      {"{a:1,,}", 1, "parsing stopped: ',' cannot start a member"},
      {"{a:1,\nb}", 2, "parsing stopped: member name 'b' is not followed by a colon (found '}')"},
      {"{\r\n\"a\": 1\r\n}", 2,
       "parsing stopped: member name '\\r' is not followed by a colon (found 'a'); the file has CR LF line "
       "ends, which the reader does not accept"},
      {"{a:\"x\n\"}", 2, "parsing stopped: a line end inside a quoted text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Console console;
    Document doc(c.input, console);
    EXPECT_NE(doc.parse(), 0);
    EXPECT_EQ(doc.errorLine(), c.line);
    EXPECT_EQ(doc.stopDescription(), c.description);
  }
}

TEST(ParseProgress, PrintsEveryThousandLines) {
  std::string input = "{a:[";
  // The 2500 line ends pass 1000 and 2000, and the rest is too short for another message.
  for (int i = 0; i < 2500; ++i) input += "1,\n";
  input += "]}";
  Console console;
  Document doc(input, console);
  EXPECT_EQ(doc.parse(), 0);
  EXPECT_EQ(console.capturedOut(), "1000 lines\n2000 lines\n");
}

// The root object is the first level, so depth - 1 brackets are added: nested(3) gives {a:[[1]]}.
std::string nested(size_t depth) {
  std::string input = "{a:";
  for (size_t i = 1; i < depth; ++i) input += "[";
  input += "1";
  for (size_t i = 1; i < depth; ++i) input += "]";
  return input + "}";
}

TEST(ParseDepth, AcceptsOneThousandLevelsAndNoMore) {
  Console console;
  Document accepted(nested(1000), console);
  EXPECT_EQ(accepted.parse(), 0);

  // 1000 brackets inside the root make level 1001, and the last bracket is the token named in the
  // stop.
  Document refused(nested(1001), console);
  try {
    refused.parse();
    ADD_FAILURE() << "no stop";
  } catch (const SilentAbort& stop) {
    EXPECT_EQ(stop.text, "Nesting too deep (found '[')");
  }
}

TEST(ParseDepth, HundredThousandOpeningBracketsEndCleanly) {
  Console console;
  Document doc("{a:" + std::string(100000, '['), console);
  EXPECT_THROW(doc.parse(), SilentAbort);
  // The release must also cope with the unclosed lists that the exception left behind.
  doc.release();
}

// The tree keeps 32-bit text lengths and signed 32-bit lines; past them the run stops instead of
// cutting a text or counting lines negative. Lowered limits reach the stop with small inputs.
TEST(ParseLimits, ATextOrALineBeyondWhatTheTreeHoldsStopsTheRun) {
  // The limits are the longest text and the highest line number. A backslash is not counted:
  // 12\345 is stored as five characters and exceeds 4. In the last case the text is the digit and
  // three line ends, exactly 4 characters, so it is the line limit of 3 that stops it.
  struct Case {
    const char* title;
    std::string input;
    Limits limits;
    bool stops;
  } cases[] = {
      {"a quoted text at the length limit", "{a:\"1234\"}", {4, 100}, false},
      {"a quoted text past it", "{a:\"12345\"}", {4, 100}, true},
      {"a quoted text with a backslash past it", "{a:\"12\\345\"}", {4, 100}, true},
      {"an unquoted value past it", "{a:12345}", {4, 100}, true},
      {"an unquoted value with a backslash past it", "{a:12\\345}", {4, 100}, true},
      {"a member name past it", "{abcde:1}", {4, 100}, true},
      {"the last line the tree can number", "{a:1\n\n}", {4, 3}, false},
      {"one line end more", "{a:1\n\n\n}", {4, 3}, true},
      {"line ends in a quoted text count too", "{a:\"1\\\n\\\n\\\n\"}", {4, 3}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Console console;
    Document doc(c.input, console, c.limits);
    if (!c.stops) {
      EXPECT_EQ(doc.parse(), 0);
      continue;
    }
    try {
      doc.parse();
      ADD_FAILURE() << "no stop";
    } catch (const ConversionAbort& stop) {
      EXPECT_EQ(stop.message, "Design file too large");
    }
  }
}

TEST(Release, PrintsADotPerThousandListsAndALineEndPerFortyThousand) {
  std::string input = "{a:[";
  for (int i = 0; i < 39999; ++i) input += "{},";
  input += "]}";  // 39999 objects, the array and the root: 40001 lists
  Console console;
  Document doc(input, console);
  EXPECT_EQ(doc.parse(), 0);
  doc.release();
  // 40001 lists give 40 full thousands, and the fortieth dot is followed by the line end; the one
  // list left over prints nothing.
  EXPECT_EQ(console.capturedOut(), std::string(40, '.') + "\n");
  // The tree is already gone, so a second call adds no output.
  doc.release();
  EXPECT_EQ(console.capturedOut(), std::string(40, '.') + "\n");
}

TEST(Release, CountsTheListsThatAParseStopDiscards) {
  // 1500 lists are open or complete inside the member that the stop discards: they are freed (one
  // dot) during the parse, and only the root's list is left for the release.
  std::string input = "{keep:1,drop:[";
  // 1499 empty arrays and the array that holds them make the 1500. The text then ends after a
  // comma.
  for (int i = 0; i < 1499; ++i) input += "[],";
  Console console;
  Document doc(input, console);
  EXPECT_EQ(doc.parse(), kEndOfInput);
  EXPECT_EQ(console.capturedOut(), ".");
  EXPECT_EQ(dumpTree(doc), "{L1 keep:\"1\"@1}");
}

TEST(FindMember, FindsTheFirstOfSeveralMembersWithOneName) {
  for (int members : {3, 100}) {  // a short object is searched, a long one indexed
    std::string input = "{";
    for (int i = 0; i < members; ++i) input += "m" + std::to_string(i) + ":" + std::to_string(i) + ",";
    input += "dup:first,dup:second}";
    Console console;
    Document doc(input, console);
    ASSERT_EQ(doc.parse(), 0);
    // The namesakes come last, after 3 or 100 others, and both ways of lookup must give the
    // earlier one.
    EXPECT_EQ(doc.value(doc.findMember(doc.root(), "dup")), "first");
    EXPECT_EQ(doc.value(doc.findMember(doc.root(), "m2")), "2");
    EXPECT_EQ(doc.findMember(doc.root(), "absent"), kNoNode);
  }
}

// Large objects are walked at first and indexed once looked up in often; only a few indexes are
// kept, so lookups that go round more large objects than that rebuild them. Every lookup must still
// give the first member of its name, and the namesakes after it in order.
TEST(FindMember, LargeObjectsLookedUpInTurnGiveTheFirstOfEachName) {
  constexpr int kObjects = 7;
  constexpr int kMembers = 200;
  std::string input = "{";
  for (int o = 0; o < kObjects; ++o) {
    input += "o" + std::to_string(o) + ":{";
    // The names repeat after 150, so m0 to m49 occur twice: m39 has the value 39 and later 189. A
    // lookup that gave the later one would fail below.
    for (int i = 0; i < kMembers; ++i) input += "m" + std::to_string(i % 150) + ":" + std::to_string(i) + ",";
    input += "dup:first,x:{},dup:second,dup:third},";
  }
  input += "}";
  Console console;
  Document doc(input, console);
  ASSERT_EQ(doc.parse(), 0);
  for (int round = 0; round < 20; ++round) {
    // Going round all seven objects in every round makes a kept index give way to another and be
    // built again.
    for (int o = 0; o < kObjects; ++o) {
      const NodeId object = doc.findMember(doc.root(), "o" + std::to_string(o));
      ASSERT_NE(object, kNoNode);
      // The name varies with round and object: round 1, object 2 looks up m39 and must get 39.
      const int i = (round * 37 + o) % 150;
      EXPECT_EQ(doc.value(doc.findMember(object, "m" + std::to_string(i))), std::to_string(i));
      EXPECT_EQ(doc.findMember(object, "absent"), kNoNode);
      NodeId dup = doc.findMember(object, "dup");
      std::string all;
      // The walk has to pass over x, which stands between the first two namesakes, and end with
      // kNoNode after the third.
      for (; dup != kNoNode; dup = doc.nextNamesake(dup)) all += std::string(doc.value(dup)) + " ";
      EXPECT_EQ(all, "first second third ");
    }
  }
}

}  // namespace
}  // namespace morv::json
