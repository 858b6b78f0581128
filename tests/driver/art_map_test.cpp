/*
 * Runs loadArtMap on small texts and compares the rows it builds, the text it prints and the
 * number of times it waits. A bad line is reported on the console and keeps the fields read before
 * the fault, so each test checks rows and console together. The last test looks keys up in a
 * loaded map.
 */
#include "driver/art_map_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_files.h"

namespace morv::driver {
namespace {

// Puts each field in angle brackets and each row on its own line, so an empty field would show as
// <> and differ from a missing one.
std::string rows(const ArtMap& map) {
  std::string out;
  for (const ArtRow& row : map.rows()) {
    for (const std::string& field : row) out += "<" + field + ">";
    out += "\n";
  }
  return out;
}

struct LoadCase {
  const char* title;
  std::string file;
  std::string rows;
  std::string console;
  int waits;
};

TEST(ArtMapLoad, ReadsQuotedFieldsAndReportsBadLines) {
  const LoadCase cases[] = {
      {"fields separated by spaces", "  \"a\"   \"b c\"  \n\"d\"", "<a><b c>\n<d>\n", "", 0},
      {"empty and blank lines add nothing", "\n   \n\"a\"\n", "<a>\n", "", 0},
      {"a comma is not a separator", "\"a\",\"b\"\n", "<a>\n", "Error reading string:\n\"a\",\"b\"\n\n", 0},
      {"there are no comments", "// note\n\"a\"\n", "<a>\n", "Error reading string:\n// note\n\n", 0},
      {"a tab is not a separator", "\"a\"\t\"b\"\n", "<a>\n", "Error reading string:\n\"a\"\t\"b\"\n\n", 0},
      {"an unterminated field pauses once", "\"a\" \"b\n\"c\" \"d\n", "<a>\n<c>\n",
       "syntax error in string:\n\"a\" \"b\n\nPress Enter -->syntax error in string:\n\"c\" \"d\n\n", 1},
      {"CR LF ends a line", "\"a\" \"b\"\r\n\"c\"\r\n", "<a><b>\n<c>\n", "", 0},
      {"a lone CR is an ordinary character", "\"a\"\r\"b\"\n", "<a>\n",
       "Error reading string:\n\"a\"\r\"b\"\n\n", 0},
      {"an empty file", "", "", "", 0},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.title);
    morv::testing::ScratchDir dir;
    dir.write("MORVArtMap.txt", c.file);
    std::string text;
    ASSERT_TRUE(readTextFile(dir.file("MORVArtMap.txt"), text));
    // Two line ends are ready as input although no case expects more than one wait, so a second
    // wait would have input too.
    Console console("\n\n");
    EXPECT_EQ(rows(loadArtMap(console, text)), c.rows);
    EXPECT_EQ(console.capturedOut(), c.console);
    EXPECT_EQ(console.waits(), c.waits);
  }
}

TEST(ArtMapLoad, ALongLineIsReadInPiecesOf998Bytes) {
  std::string first = "\"" + std::string(996, 'x') + "\"";  // 998 bytes: the piece ends before the line end
  Console console;
  const ArtMap map = loadArtMap(console, first + "\n\"next\"\n");
  EXPECT_EQ(map.rows().size(), 2u);
  EXPECT_EQ(map.rows()[0][0], std::string(996, 'x'));
  EXPECT_EQ(console.capturedOut(), "");

  // One byte longer, 999 in all: the first piece holds the opening quote and 997 letters, the
  // second the closing quote alone. Each is an unterminated field, hence two errors, one prompt
  // and no row.
  Console cut;
  EXPECT_TRUE(loadArtMap(cut, "\"" + std::string(997, 'y') + "\"\n").rows().empty());
  EXPECT_EQ(cut.capturedOut(), "syntax error in string:\n\"" + std::string(997, 'y') +
                                   "\nPress Enter -->syntax error in string:\n\"\n\n");
}

TEST(ArtMapFind, GivesTheFirstRowOfAKey) {
  Console console;
  const ArtMap map =
      loadArtMap(console, "\"wall\" \"first.png\"\n\"wall\" \"second.png\"\n\"Wall\" \"third.png\"\n");
  // The assertion guards the dereferences below, which would crash on a null row.
  ASSERT_NE(map.findRow("wall"), nullptr);
  EXPECT_EQ((*map.findRow("wall"))[1], "first.png");
  EXPECT_EQ((*map.findRow("Wall"))[1], "third.png");
  EXPECT_EQ(map.findRow("WALL"), nullptr);
}

}  // namespace
}  // namespace morv::driver
