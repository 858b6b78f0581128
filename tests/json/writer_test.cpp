/*
 * Drives a json::Writer through short call sequences and compares the whole text in its OutputSink
 * with a literal, so a changed blank, comma or line break fails. Calls that open objects and
 * arrays deepen the layout by three blanks a level, and the sameLine and compact forms suspend the
 * line breaks while their callback runs. The escaping is also tested directly through emitEscaped,
 * against a simple byte loop.
 */
#include "json/writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/abort.h"

namespace morv::json {
namespace {

constexpr std::array<std::string_view, 3> kDistances = {"Up Close", "Nearby", "Far Away"};

// The writer is built on the sink, and members are initialised in declaration order, so sink has
// to stay above w. text() shows what is written so far, also while objects are still open.
struct WriterFixture {
  OutputSink sink;
  Writer w{sink};
  const std::string& text() const { return sink.contents(); }
};

TEST(Writer, LaysOutADocument) {
  WriterFixture f;
  Writer& w = f.w;
  w.openObject();
  w.text("a", "1");
  w.openObject("b");
  w.text("c", "x");
  w.closeObject();
  const int32_t d[] = {1, 2};
  w.intList("d", d);
  w.openArray("e");
  w.closeArray();
  w.openObject("f");
  w.closeObject();
  w.openArray("g");
  w.element("0");
  w.openElement();
  w.int32("h", 2);
  w.closeObject();
  w.text(Key::none(), "1");
  w.closeArray();
  w.closeObject();
  EXPECT_EQ(f.text(),
            "{\n"
            "   \"a\":\"1\",\n"
            "   \"b\":{\n"
            "      \"c\":\"x\"\n"
            "   },\n"
            "   \"d\":[1,2],\n"
            "   \"e\":[],\n"
            "   \"f\":{},\n"
            "   \"g\":[\n"
            "      \"0\",\n"
            "      {\n"
            "         \"h\":\"2\"\n"
            "      },\n"
            "      \"1\"\n"
            "   ]\n"
            "}");
  EXPECT_EQ(w.depth(), 0);
}

TEST(Writer, WritesEveryScalarQuoted) {
  WriterFixture f;
  Writer& w = f.w;
  w.openObject();
  // The object was opened outside the callback and is closed inside it, so its closing brace stays
  // on the line as well.
  w.sameLine([&] {
    w.text("quote", "say \"hi\"");
    w.text("slash", "C:\\art\\");
    // Control bytes and bytes above 0x7F pass through unchanged; the expected text escapes only
    // the quote and the backslash.
    w.text("raw", "tab\there\x01\xe9");
    w.text("empty", "");
    w.textIfNotEmpty("skipped", "");
    w.int32("i", -7);
    w.uint8("u8", 200);
    w.uint16("u16", 65535);
    w.uint32("u32", 4294967295u);
    // The lowest int64_t is built by subtraction, because 9223372036854775808 alone does not fit a
    // long long literal.
    w.int64("i64", -9223372036854775807LL - 1);
    w.real("half", 1.5);
    w.real("neg", -0.25);
    w.truth("f", 0);
    // 256 has a zero low byte, so this would read false if the value were narrowed to eight bits.
    w.truth("t", 256);
    // kDistances has the indexes 0 to 2: 5 and -1 have no name, so those members are left out
    // whole, with no comma left behind. Index 2 gives "Far Away".
    w.enumeration("outside", 5u, kDistances);
    w.enumeration("negative", int32_t{-1}, kDistances);
    w.enumeration("inside", uint8_t{2}, kDistances);
    w.dice("dice", 2, 4, -1);
    w.closeObject();
  });
  EXPECT_EQ(f.text(),
            "{\"quote\":\"say "
            "\\\"hi\\\"\",\"slash\":\"C:\\\\art\\\\\",\"raw\":\"tab\there\x01\xe9\",\"empty\":\"\","
            "\"i\":\"-7\",\"u8\":\"200\",\"u16\":\"65535\",\"u32\":\"4294967295\","
            "\"i64\":\"-9223372036854775808\",\"half\":\"1.500000\",\"neg\":\"-0.250000\",\"f\":\"false\","
            "\"t\":\"true\",\"inside\":\"Far Away\",\"dice\":\"2d4+-1\"}");
}

// The escaping looks at eight bytes at a time: a quote or a backslash at every offset of texts of
// every length up to three words, alone, in pairs and next to each other, and long runs of them,
// escaped as byte by byte.
TEST(Writer, EscapesAQuoteOrBackslashAtEveryOffset) {
  auto byteByByte = [](std::string_view text) {
    std::string out;
    for (char c : text) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    return out;
  };
  for (size_t length = 0; length <= 24; ++length) {
    // The offset runs up to the length itself, where no mark fits, so plain texts are covered too.
    for (size_t at = 0; at <= length; ++at) {
      for (const std::string_view marks : {"\"", "\\", "\"\\", "\\\\"}) {
        std::string text(length, 'a');
        for (size_t k = 0; k < marks.size() && at + k < length; ++k) text[at + k] = marks[k];
        if (at + 9 < length) text[at + 9] = marks[0];  // a second one in the next word
        std::string escaped;
        emitEscaped(text, [&](std::string_view piece) { escaped.append(piece); });
        ASSERT_EQ(escaped, byteByByte(text)) << text;
        WriterFixture f;
        f.w.sameLine([&] {
          f.w.openObject();
          // An empty key stops the conversion, so the empty text is written under "e". Otherwise
          // the text doubles as its own key, which shows that keys are escaped the same way.
          f.w.text(text.empty() ? std::string("e") : text, text);
          f.w.closeObject();
        });
        const std::string key = text.empty() ? "e" : byteByByte(text);
        ASSERT_EQ(f.text(), "{\"" + key + "\":\"" + byteByByte(text) + "\"}") << text;
      }
    }
  }
  // Runs of escapes longer than the piece they are laid out in.
  for (const std::string& text : {std::string(70, '\\') + "x" + std::string(33, '"'), std::string(32, '"'),
                                  "a" + std::string(31, '\\') + "\"b"}) {
    // The first text has 104 bytes, 103 of them marks, and grows to 207; the last has 34, 32 of
    // them marks, and grows to 66.
    std::string escaped;
    emitEscaped(text, [&](std::string_view piece) { escaped.append(piece); });
    EXPECT_EQ(escaped, byteByByte(text)) << text;
  }
}

// Members on one line: the first on the line of the opening brace, or after the member before.
TEST(Writer, SameLineKeepsMembersOnTheLineTheyStartOn) {
  WriterFixture f;
  Writer& w = f.w;
  w.openObject();
  w.openArray("cells");
  w.openElement();
  w.sameLine([&] {
    w.int32("a", 1);
    w.pair("xy", 3, 4);
  });
  w.int32("b", 2);
  w.sameLine([&] {
    w.openObject("N");
    w.int32("wall", 0);
    w.closeObject();
  });
  w.closeObject();
  w.closeArray();
  w.closeObject();
  EXPECT_EQ(f.text(),
            "{\n"
            "   \"cells\":[\n"
            "      {\"a\":\"1\",\"xy\":[3,4],\n"
            "         \"b\":\"2\",\"N\":{\"wall\":\"0\"}\n"
            "      }\n"
            "   ]\n"
            "}");
}

TEST(Writer, BitSetsStandOnOneLine) {
  WriterFixture f;
  Writer& w = f.w;
  w.openObject();
  // 68 is 64 + 4: two bits set, so two names, written without quotes. The bit 1 << 16 below needs
  // more than 16 bits.
  w.bitSet("picType", 68u, names::kPicType);
  w.bitSet("none", 0u, names::kPicType);
  w.bitSet("last", uint32_t{1} << 16, names::kPicType);
  w.closeObject();
  EXPECT_EQ(f.text(),
            "{\n"
            "   \"picType\":[WallDib,IconDib],\n"
            "   \"none\":[],\n"
            "   \"last\":[TransBufferDib]\n"
            "}");
  EXPECT_TRUE(w.lineBreaks());
}

// A compact object starts on its own line as any member does, stands on one line, and leaves the line
// breaks as it found them; a bit set inside it keeps it on that line.
TEST(Writer, CompactObjectsStandOnOneLine) {
  WriterFixture f;
  f.w.openObject();
  f.w.compactObject("affects", [&] {
    f.w.text("who", "None");
    f.w.bitSet("kinds", uint8_t{5}, kDistances);
    f.w.int32("chance", int32_t{7});
  });
  f.w.openArray("list");
  f.w.compactElement([&] { f.w.text("a", "1"); });
  f.w.compactElement([&] {});
  f.w.closeArray();
  f.w.sameLine([&] {
    // Nested in sameLine, the compact object has to leave the line breaks off when it ends;
    // otherwise "still" would start a new line.
    f.w.compactObject("inline", [&] { f.w.text("b", "2"); });
    f.w.text("still", "off");
  });
  f.w.closeObject();
  EXPECT_EQ(f.text(),
            "{\n"
            "   \"affects\":{\"who\":\"None\",\"kinds\":[Up Close,Far Away],\"chance\":\"7\"},\n"
            "   \"list\":[\n"
            "      {\"a\":\"1\"},\n"
            "      {}\n"
            "   ],\"inline\":{\"b\":\"2\"},\"still\":\"off\"\n"
            "}");
}

TEST(Writer, AnEmptyKeyStopsTheConversion) {
  WriterFixture f;
  f.w.openObject();
  try {
    // The stop comes before anything reaches the sink: the text checked below has neither a comma
    // nor a piece of this member.
    f.w.text("", "x");
    ADD_FAILURE() << "no stop";
  } catch (const ConversionAbort& stop) {
    EXPECT_EQ(stop.message, "Bad item name");
  }
  f.w.openObject("");  // an unnamed object is fine: the next element
  EXPECT_EQ(f.text(), "{\n   {");
}

TEST(Writer, IndentsBeyondSixtySixLevels) {
  WriterFixture f;
  for (int i = 0; i < 70; ++i) f.w.openObject(i == 0 ? Key::none() : Key("k"));
  f.w.text("deep", "1");
  // 70 open objects indent by 70 * 3 = 210 blanks; with the line end and the 10 characters of the
  // member that makes 221.
  EXPECT_EQ(f.text().substr(f.text().size() - 221),
            std::string("\n") + std::string(210, ' ') + "\"deep\":\"1\"");
}

}  // namespace
}  // namespace morv::json
