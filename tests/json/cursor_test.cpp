/*
 * Checks how a cursor moves through a parsed document, what it reads there and what it reports. A
 * test parses a short text, puts the cursor on the root, then enters members or steps through
 * elements and reads values by name. A lookup that finds nothing gives a default and, unless the
 * cursor is quiet, a report on console and log. A structural fault throws instead, and the
 * exception carries the line, text and advice. Copies move independently of the cursor they came
 * from and start loud, which many tests use to keep one position while exploring from it.
 */
#include "json/cursor.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/abort.h"
#include "core/text.h"

namespace morv::json {
namespace {

// An enumeration lookup gives the position in this list, so "Far Away" gives 2.
constexpr std::array<std::string_view, 3> kDistances = {"Up Close", "Nearby", "Far Away"};

// A parsed document with a cursor on its root, the console and the report log in memory.
struct Fixture {
  // The status of the parse is dropped here, so a test must supply text that parses fully or
  // expect a partial tree; a structural error throws out of the constructor. The rewind comes
  // after the parse because the root's members exist only then.
  explicit Fixture(const std::string& text) : doc(text, console), cursor(doc, &log) {
    doc.parse();
    cursor.rewind();
  }
  // Members are constructed in the order of their declaration: the console and the log must stay
  // above the document and the cursor that are given them.
  Console console;
  // Text mode writes a line end as CR LF, so the log's contents differ from the console's in that
  // respect.
  OutputSink log{OutputSink::Mode::kText};
  Document doc;
  Cursor cursor;
};

TEST(CursorReport, GivesTheLineOfTheObjectLookedIn) {
  Fixture f(
      "{\"events\": [\n"
      "  {\"id\": 1},\n"
      "  {\"id\": 2},\n"
      "  {\n"
      "    \"id\": 3\n"
      "  }\n"
      "]}");
  Cursor& c = f.cursor;
  ASSERT_TRUE(c.enterArray("events"));
  // Three steps make the third element current. They are quiet, but the copy taken below is loud
  // again, so its failed lookup is reported.
  for (int i = 0; i < 3; ++i) {
    c.setQuiet();
    ASSERT_TRUE(c.next());
  }
  Cursor event = c.copy();
  event.enterElement();
  EXPECT_EQ(event.elementLine(), 4);
  EXPECT_EQ(event.integer("id"), 3);
  EXPECT_EQ(event.text("name"), "");
  EXPECT_EQ(f.console.capturedOut(), "Cannot find data named name\n   Error occurred at line number 4\n\n");
  EXPECT_EQ(f.log.contents(), "Cannot find data named name\r\n   Error occurred at line number 4\r\n\r\n");
}

TEST(CursorReport, QuietCursorsReportNothing) {
  Fixture f("{a:1}");
  Cursor c = f.cursor.copy();
  c.setQuiet();
  // One setQuiet covers all ten lookups: reading a value does not make the cursor loud again.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(c.integer("absent" + std::to_string(i)), 0);
  EXPECT_EQ(f.console.capturedOut(), "");
  // A new copy starts loud again.
  Cursor loud = c.copy();
  EXPECT_FALSE(loud.quiet());
  loud.text("x");
  EXPECT_EQ(f.console.capturedOut(), "Cannot find data named x\n   Error occurred at line number 1\n\n");
}

TEST(CursorNavigation, EnterLeaveThenStepGoesOnAfterTheLeftNode) {
  Fixture f("{list:[{n:1},{n:2},{n:3}]}");
  Cursor& c = f.cursor;
  ASSERT_TRUE(c.enterArray("list"));
  std::string seen;
  for (;;) {
    // Quiet turns the end of the list into a false result of next(); a loud cursor would throw
    // there.
    c.setQuiet();
    if (!c.next()) break;
    c.enterElement();
    seen += c.text("n");
    // Leaving makes the object just read the current element of the array again, so the following
    // next() goes on to its sibling.
    c.leave();
  }
  EXPECT_EQ(seen, "123");
  // This leave goes from the array to the root. The root has nothing around it, so one more is an
  // error.
  c.leave();
  EXPECT_THROW(c.leave(), ConversionAbort);
}

// Members that share a name are reached in their order, other members between them skipped, in
// small objects and in objects large enough to be looked up through an index.
TEST(CursorNavigation, EntersTheNthMemberOfAName) {
  // Without filler the root has four members, with it 44, which covers both ways of lookup with
  // the same expectations.
  for (int filler : {0, 40}) {
    std::string text = "{p:{n:1},q:{n:9},\np:{n:2}";
    for (int i = 0; i < filler; ++i) text += ",f" + std::to_string(i) + ":x";
    text += ",p:{n:3}}";
    Fixture f(text);
    Cursor& c = f.cursor;
    // Occurrences count from 0: occurrence 2 is the third p, whose n is 3. The q between the first
    // two is not counted.
    for (int occurrence = 0; occurrence < 3; ++occurrence) {
      ASSERT_TRUE(c.enterObject("p", occurrence)) << filler;
      EXPECT_EQ(c.integer("n"), occurrence + 1) << filler;
      c.leave();
    }
    EXPECT_FALSE(c.enterObject("p", 3));
    EXPECT_FALSE(c.enterObject("r", 1));
    EXPECT_EQ(c.depth(), 0u);
    EXPECT_EQ(f.console.capturedOut(),
              "Cannot find data named p\n   Error occurred at line number 1\n\n"
              "Cannot find data named r\n   Error occurred at line number 1\n\n");
  }
}

// Nothing has been entered yet, so the object has no current element to step on from, and its
// member "a" is not visited. The quiet copy gets false, the loud one an exception.
TEST(CursorNavigation, StepInAnObjectEndsWhenQuietAndStopsWhenNot) {
  Fixture f("{a:{b:1}}");
  Cursor quiet = f.cursor.copy();
  quiet.setQuiet();
  EXPECT_FALSE(quiet.next());
  Cursor loud = f.cursor.copy();
  EXPECT_THROW(loud.next(), SilentAbort);
}

TEST(CursorNavigation, AnAbsentArrayIsAnEmptyWalkEvenBesideSiblings) {
  // The level cursor's current element is the first level; its missing "events" must not make the
  // walk go on over the following levels.
  Fixture f("{levels:[{id:1},{id:2},{id:3}]}");
  Cursor& levels = f.cursor;
  levels.enterArray("levels");
  levels.setQuiet();
  ASSERT_TRUE(levels.next());
  Cursor level = levels.copy();
  level.enterElement();
  Cursor events = level.copy();
  events.setQuiet();
  // The copy inherits the place inside the first level. Failing to find the array must therefore
  // also end the walk, so that the next() below gives false at once.
  EXPECT_FALSE(events.enterArray("events"));
  EXPECT_FALSE(events.next());
}

TEST(CursorNavigation, WrongKindsStopTheRunWithTheirStatus) {
  Fixture f("{obj:{},arr:[1],val:x}");
  struct Case {
    const char* name;
    bool asArray;
    int32_t status;
    const char* text;
  } cases[] = {
      {"arr", false, kNotObject, "Expected an open Brace"},
      {"val", false, kNotObject, "Expected an open Brace"},
      {"obj", true, kNotArray, "Expected an open Bracket"},
      {"val", true, kNotArray, "Expected an open Bracket"},
  };
  // Each case moves its own copy, so f.cursor is still on the root for the one after it. The
  // status is read from the copy that stopped.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cursor cursor = f.cursor.copy();
    try {
      c.asArray ? cursor.enterArray(c.name) : cursor.enterObject(c.name);
      ADD_FAILURE() << "no stop";
    } catch (const SilentAbort& stop) {
      EXPECT_EQ(stop.text, c.text);
      EXPECT_EQ(cursor.status(), c.status);
    }
  }
  // The step succeeds because the array has an element; entering it fails because that element is
  // the plain value 1.
  Cursor elements = f.cursor.copy();
  elements.enterArray("arr");
  elements.next();
  EXPECT_THROW(elements.enterElement(), SilentAbort);
}

// A structural stop gives the place of the node at fault: the member or element that is not an
// object or array, the array member that has too few elements. A node's place is the line of its
// own opening brace or bracket when it has one, else its own line (where its value ended). The
// stop also says what is wrong in a sentence a designer can act on.
TEST(CursorNavigation, AStructuralStopGivesThePlaceOfTheNodeAtFault) {
  const std::string text =
      "{\n"                   // 1
      "  \"value\": 5,\n"     // 2
      "  \"list\":\n"         // 3
      "  [\n"                 // 4
      "    7,\n"              // 5
      "    [\n"               // 6
      "    ],\n"              // 7
      "    {}\n"              // 8
      "  ],\n"                // 9
      "  \"money\": {\n"      // 10
      "    \"coins\": [1,\n"  // 11
      "      2],\n"           // 12
      "    \"text\":\n"       // 13
      "      \"x\"\n"         // 14
      "  },\n"                // 15
      "  \"box\": {\n"        // 16
      "  }\n"                 // 17
      "}";                    // 18
  // The step takes a cursor on the root to the fault, and the other fields are what the exception
  // must carry. An empty advice means that the stop offers none.
  struct Case {
    const char* what;
    std::function<void(Cursor&)> step;
    int32_t line;
    std::string text;
    std::string advice;
  };
  // The loop runs index + 1 times, since the first next() reaches element 0. The advice counts
  // from 1, so index 1 is "Element 2". The index is captured by value because the returned
  // function runs after this one has ended.
  auto enterElement = [](size_t index) {
    return [index](Cursor& c) {
      c.enterArray("list");
      c.setQuiet();
      for (size_t i = 0; i <= index; ++i) c.next();
      c.enterElement();
    };
  };
  // The size of the vector is what tells integerArray how many numbers are needed: 3 against the
  // two coins gives the stop. The name is a view captured by value, which is valid later because
  // the callers pass literals.
  auto coins = [](std::string_view name, size_t needed) {
    return [name, needed](Cursor& c) {
      c.enterObject("money");
      std::vector<int32_t> numbers(needed);
      c.integerArray(name, numbers);
    };
  };
  const Case cases[] = {
      {"an object member that is a value", [](Cursor& c) { c.enterObject("value"); }, 2,
       "Expected an open Brace",
       "The member \"value\" must be an object in braces, but holds a value: correct it."},
      {"an object member that is an array", [](Cursor& c) { c.enterObject("list"); }, 4,
       "Expected an open Brace",
       "The member \"list\" must be an object in braces, but holds an array: correct it."},
      {"an array member that is an object", [](Cursor& c) { c.enterArray("box"); }, 16,
       "Expected an open Bracket",
       "The member \"box\" must be an array in brackets, but holds an object: correct it."},
      {"an array member that is a value", [](Cursor& c) { c.enterArray("value"); }, 2,
       "Expected an open Bracket",
       "The member \"value\" must be an array in brackets, but holds a value: correct it."},
      {"an element that is a value", enterElement(0), 5, "Expected an open Brace",
       "Element 1 of \"list\" must be an object in braces, but is a value: correct it."},
      {"an element that is an array", enterElement(1), 6, "Expected an open Brace",
       "Element 2 of \"list\" must be an object in braces, but is an array: correct it."},
      {"an array of too few elements", coins("coins", 3), 11, "Too few emements in array",
       "The array \"coins\" has 2 elements; it needs 3: add the missing ones."},
      {"a value where an array of numbers belongs", coins("text", 2), 14, "Too few emements in array",
       "The member \"text\" must be an array of 2 numbers, but holds a value: correct it."},
      {"no further element: the line of the container", [](Cursor& c) { c.enterObject("box"), c.next(); }, 16,
       "no further element where one was expected", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fixture per case, since a step moves the cursor itself and the stop leaves it partway.
    Fixture f(text);
    try {
      c.step(f.cursor);
      ADD_FAILURE() << "no stop";
    } catch (const SilentAbort& stop) {
      EXPECT_EQ(stop.line, c.line);
      EXPECT_EQ(stop.text, c.text);
      EXPECT_EQ(stop.advice, c.advice);
    }
  }
}

TEST(CursorGetters, ReadValueTextsAsTheirKinds) {
  Fixture f(
      "{one:1,tru:true,fal:false,yes:yes,empty:\"\",zero:0,num:\" -12abc\",frac:3.7,big:99999999999,"
      "neg:-99999999999,b300:300,bneg:-2,real:\"1.5e1x\",hex:0x10,far:\"Far away\",Far:\"Far Away\"}");
  Cursor& c = f.cursor;
  // The readers disagree about words. The text true is "no" for yesNo but 1 for both flags; the
  // text yes is 1 for lenientFlag and 0 for strictFlag. The text 1 counts as yes for yesNo and
  // strictFlag.
  EXPECT_EQ(c.yesNo("tru"), "no");
  EXPECT_EQ(c.yesNo("one"), "yes");
  EXPECT_EQ(c.lenientFlag("yes"), 1);
  EXPECT_EQ(c.strictFlag("yes"), 0);
  EXPECT_EQ(c.strictFlag("tru"), 1);
  EXPECT_EQ(c.strictFlag("one"), 1);
  EXPECT_EQ(c.lenientFlag("fal") + c.lenientFlag("zero") + c.lenientFlag("empty"), 0);
  EXPECT_EQ(c.lenientFlag("tru"), 1);
  EXPECT_TRUE(c.truth("tru"));
  EXPECT_FALSE(c.truth("fal"));
  EXPECT_FALSE(c.truth("yes"));
  // A text that starts with a nonzero number is true, here -12 after a space and with letters
  // behind it.
  EXPECT_TRUE(c.truth("num"));
  // An integer is read from the start of the text: leading space and sign are accepted and reading
  // ends at the first other character. So 3.7 gives 3, and 0x10 gives 0 because it ends at the x.
  // Numbers out of range are held at the 32-bit limits.
  EXPECT_EQ(c.integer("num"), -12);
  EXPECT_EQ(c.integer("frac"), 3);
  EXPECT_EQ(c.integer("yes"), 0);
  EXPECT_EQ(c.integer("big"), 2147483647);
  EXPECT_EQ(c.integer("neg"), -2147483647 - 1);
  EXPECT_EQ(c.integer("hex"), 0);
  uint8_t byte = 7;
  // Storing into a narrower variable keeps the low bits: 300 - 256 = 44, and -2 becomes 254.
  EXPECT_TRUE(c.integerIfPresent("b300", byte));
  EXPECT_EQ(byte, 44);
  EXPECT_TRUE(c.integerIfPresent("bneg", byte));
  EXPECT_EQ(byte, 254);
  uint16_t word = 0;
  // The value is first held at 0x7FFFFFFF and then cut to 16 bits, which gives 0xFFFF. Cutting
  // 99999999999 directly would give 0xE7FF.
  EXPECT_TRUE(c.integerIfPresent("big", word));
  EXPECT_EQ(word, 0xFFFF);
  int64_t wide = 0;
  EXPECT_TRUE(c.int64IfPresent("big", wide));
  EXPECT_EQ(wide, 99999999999);
  EXPECT_DOUBLE_EQ(c.floating("real"), 15.0);
  EXPECT_DOUBLE_EQ(c.floating("frac"), 3.7);
  EXPECT_DOUBLE_EQ(c.floating("yes"), 0.0);
  int32_t index = 9;
  // One letter differs in case, so there is no match and the 9 is overwritten with 0.
  EXPECT_FALSE(c.enumerationOrZero("far", kDistances, index));
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(c.enumerationOrZero("Far", kDistances, index));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(f.console.capturedOut(), "");
}

TEST(CursorGetters, AbsentMembersGiveDefaultsAndLeaveVariables) {
  Fixture f("{}");
  Cursor& c = f.cursor;
  c.setQuiet();
  // The variables start with nonzero, nonempty contents, so that one left alone can be told from
  // one set to a default. Just textOrEmpty writes when the member is absent.
  std::string kept = "kept";
  std::string emptied = "emptied";
  int32_t number = 5;
  uint8_t byte = 6;
  int64_t wide = 7;
  EXPECT_FALSE(c.textIfPresent("x", kept));
  EXPECT_FALSE(c.textOrEmpty("x", emptied));
  EXPECT_FALSE(c.integerIfPresent("x", number));
  EXPECT_FALSE(c.integerIfPresent("x", byte));
  EXPECT_FALSE(c.int64IfPresent("x", wide));
  EXPECT_EQ(kept, "kept");
  EXPECT_EQ(emptied, "");
  EXPECT_EQ(number, 5);
  EXPECT_EQ(byte, 6);
  EXPECT_EQ(wide, 7);
  EXPECT_EQ(c.text("x"), "");
  EXPECT_EQ(c.yesNo("x"), "no");
  EXPECT_EQ(c.integer("x"), 0);
  EXPECT_EQ(c.floating("x"), 0.0);
  EXPECT_FALSE(c.truth("x"));
  EXPECT_EQ(c.lenientFlag("x"), 0);
  EXPECT_EQ(c.strictFlag("x"), 0);
}

// A compared text gives the value of the first word it matches, in its letter case; anything else,
// an absent member included, gives the fallback and, where a message is given, that report.
TEST(CursorCompared, MatchesWordsWithAFallbackAndAReport) {
  // The order matters for prefixes: "far away hills" starts with both "far away" and "far", and
  // the earlier entry gives 2. With "far" first it would give 3.
  constexpr names::Word kWords[] = {{"nearby", 1}, {"far away", 2}, {"far", 3}};
  struct Case {
    const char* member;
    names::Match match;
    const char* unknown;
    int32_t value;
    std::string console;
  };
  // The absent member with a message gives two reports, the failed lookup first and then the
  // message. "Far Away" fails on letter case, and with an empty message it does so without a
  // report.
  const Case cases[] = {
      {"near", names::Match::kWhole, "", 1, ""},
      {"far", names::Match::kWhole, "", 2, ""},
      {"capital", names::Match::kWhole, "", -1, ""},
      {"capital", names::Match::kWhole, "Cannot tell", -1,
       "Cannot tell\n   Error occurred at line number 1\n\n"},
      {"absent", names::Match::kWhole, "Cannot tell", -1,
       "Cannot find data named absent\n   Error occurred at line number 1\n\n"
       "Cannot tell\n   Error occurred at line number 1\n\n"},
      {"longer", names::Match::kWhole, "", -1, ""},
      {"longer", names::Match::kPrefix, "", 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    Fixture f(R"({"near":"nearby","far":"far away","capital":"Far Away","longer":"far away hills"})");
    EXPECT_EQ(f.cursor.compared(c.member, kWords, -1, c.unknown, c.match), c.value);
    EXPECT_EQ(f.console.capturedOut(), c.console);
  }
}

TEST(CursorBitSet, SetsTheBitsOfTheNamesFound) {
  Fixture f("{pics:[WallDib,IconDib,Unknown],none:[]}");
  Cursor c = f.cursor.copy();
  // 68 is 64 + 4: two of the three names are found and set a bit apiece, while Unknown adds
  // nothing and stops nothing.
  EXPECT_EQ(c.bitSet("pics", names::kPicType), 68u);
  // The walk over the array leaves the cursor quiet, so a caller that wants reports afterwards
  // must not rely on this one.
  EXPECT_TRUE(c.quiet());
  EXPECT_EQ(c.bitSet("none", names::kPicType), 0u);
  // The cursor is back where it was.
  EXPECT_EQ(c.container(), f.doc.root());

  // A loud copy reports the missing array, and it too is quiet afterwards.
  Cursor absent = f.cursor.copy();
  EXPECT_EQ(absent.bitSet("missing", names::kPicType), 0u);
  EXPECT_TRUE(absent.quiet());
  EXPECT_EQ(f.console.capturedOut(),
            "Cannot find data named missing\n   Error occurred at line number 1\n\n");
}

TEST(CursorIntegerArray, WalksDigitsAndStopsOnTooFewElements) {
  Fixture f("{a:[12,-3,7],odd:[\"1,5\",\"-1-2\",\"x\"],text:5}");
  Cursor& c = f.cursor;
  std::array<int32_t, 2> two{};
  // The array has three elements and two are wanted; the surplus one is ignored.
  EXPECT_TRUE(c.integerArray("a", two));
  EXPECT_EQ(two, (std::array<int32_t, 2>{12, -3}));
  std::array<int32_t, 3> odd{};
  // A comma ends the number, so "1,5" gives 1. A second minus cancels the first while the digits
  // go on, so "-1-2" gives 12.
  EXPECT_TRUE(c.integerArray("odd", odd));
  EXPECT_EQ(odd, (std::array<int32_t, 3>{1, 12, 72}));  // 'x' is 120 - 48
  std::array<int32_t, 4> four{};
  try {
    c.integerArray("a", four);
    ADD_FAILURE() << "no stop";
  } catch (const SilentAbort& stop) {
    EXPECT_EQ(stop.text, "Too few emements in array");
    EXPECT_EQ(c.status(), kTooFewElements);
  }
  // A plain value is not taken as an array of one: it stops the run. An absent member, below, just
  // gives false.
  EXPECT_THROW(c.integerArray("text", two), SilentAbort);
  c.setQuiet();
  EXPECT_FALSE(c.integerArray("absent", two));
}

TEST(CursorNumbers, DigitWalkWrapsAtThirtyTwoBits) {
  // 4294967297 is 2^32 + 1, which wraps to 1. This differs from leadingInt64, which holds a number
  // too small at its lower limit.
  EXPECT_EQ(Cursor::digitWalk("4294967297"), 1);
  // The byte 0x80 counts as the signed character -128.
  EXPECT_EQ(Cursor::digitWalk("\x80"), static_cast<int32_t>(-128 - 48));
  EXPECT_EQ(Cursor::leadingInt64("-9223372036854775809"), INT64_MIN);
  EXPECT_EQ(Cursor::leadingInt32("\t\v\f\r +7"), 7);
  // The number must follow its sign directly; the space ends the reading before any digit.
  EXPECT_EQ(Cursor::leadingInt32("- 7"), 0);
}

}  // namespace
}  // namespace morv::json

namespace morv::json {
namespace {

// The moves of a cursor that no converter makes but a cursor allows, on a section of the root that
// a document read in parts keeps apart: entering the section just left as the current element,
// reading through a copy after the cursor it came from went back to the root and on to another
// section, rewinding from inside a section. Whole and in parts, the same values, lines and reports.
std::string sectionMoves(Document::Parts parts) {
  const std::string text =
      "{\"a\": {\"x\": 1,\n \"list\": [4, 5]},\n"
      " \"b\": [{\"y\": 2}, {\"y\": 3}],\n"
      " \"c\": \"plain\"}";
  Console console;
  // Binary mode leaves line ends as they are, so the log must equal the console's text.
  OutputSink log(OutputSink::Mode::kBinary);
  Document doc(InputBytes(text), console, Limits{}, parts);
  doc.parse();
  Cursor c(doc, &log);
  c.rewind();
  std::string out;
  c.enterObject("a");
  // The copy stays inside "a" when the cursor leaves on the next line.
  Cursor copy = c.copy();
  c.leave();
  out += cat(num(c.elementLine()), " ");
  c.enterElement();  // the section just left, entered again as the current element
  out += cat(num(c.integer("x")), " ", num(c.reportLine()), " ");
  c.leave();
  c.enterArray("b");
  c.setQuiet();
  while (c.next()) {
    c.enterElement();
    out += cat(num(c.integer("y")), "@", num(c.elementLine()), " ");
    c.leave();
  }
  c.leave();
  // The copy made inside "a" reads on after the cursor went elsewhere, and reports from there.
  int32_t numbers[2] = {0, 0};
  // 4 + 5 gives the 9 in the expected line. The absent text adds nothing, which leaves two spaces
  // before "plain".
  copy.integerArray("list", numbers);
  out += cat(num(copy.integer("x")), " ", num(numbers[0] + numbers[1]), " ", copy.text("missing"), " ");
  // From inside "a" this must reach the root, since "c" is a member of the root.
  copy.rewind();
  out += cat(copy.text("c"), " ", num(copy.reportLine()));
  return cat(out, "\n", console.capturedOut(), log.contents());
}

TEST(CursorSections, MovesInAndOutOfASectionKeptApartReadAsInTheWholeTree) {
  EXPECT_EQ(sectionMoves(Document::Parts::kApart), sectionMoves(Document::Parts::kInTree));
  // Equality of the two modes would also hold if both were wrong alike, so the values are fixed
  // here as well. The single failed lookup appears twice because console and log are joined.
  EXPECT_EQ(sectionMoves(Document::Parts::kApart),
            "1 1 1 2@3 3@3 1 9  plain 1\n"
            "Cannot find data named missing\n   Error occurred at line number 1\n\n"
            "Cannot find data named missing\n   Error occurred at line number 1\n\n");
}

}  // namespace
}  // namespace morv::json
