// What the three database files share: the header, the record brackets, the guard against a file
// left open, and the stops when the file cannot be written or an element is not an object.
#include "textdb/database.h"

#include <gtest/gtest.h>

#include "conversion_fixture.h"
#include "core/abort.h"
#include "driver/run_state.h"
#include "textdb/items.h"
#include "textdb/monsters.h"
#include "textdb/spells.h"

namespace morv::textdb {
namespace {

using testing::Conversion;
using testing::crlf;
using testing::missing;

// One row per database file, so that each test below loops over the rows and holds all three
// converters to the same behaviour.
struct Kind {
  const char* array;
  // With this parameter list `Conversion::run` takes its first branch for every row, items
  // included, and passes the run's `names`.
  void (*convert)(Context&, DatabaseFiles&, json::Cursor&, DatabaseNames*);
  const char* file;
  // Written with LF ends; the tests pass it through `crlf` before comparing it with the file.
  const char* header;  // title, warning and the empty line
  const char* guard;
};

const Kind kKinds[] = {
    {"monsters", convertMonsters, "monsters.txt",
     "// Monster database file\n// The line above **must** be the first line of the monsters file!!!\n\n",
     "Internal error in Monsters.  f not null"},
    {"spells", convertSpells, "spells.txt",
     "// Spell database file\n// The line above **must** be the first line of the spells file!!!\n\n",
     "Internal error in Spells.  f not null"},
    {"items",
     [](Context& context, DatabaseFiles& files, json::Cursor& items, DatabaseNames*) {
       // `convertItems` wants a catalog where the other converters take names, so the lambda gives
       // it one that is dropped on return. It must capture nothing, or it would not convert to the
       // plain function pointer in `Kind`.
       SharedItemCatalog catalog;
       convertItems(context, files, items, catalog);
     },
     "items.txt",
     "// Item database file\n// The line above **must** be the first line of the items file!!!\n\n",
     "Internal error in items.  f not null"},
};

TEST(DatabaseTest, EmptyArrayGivesTheThreeHeaderLines) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.file);
    Conversion conversion(std::string("{\"") + kind.array + "\": []}");
    conversion.run(kind.array, kind.convert);
    EXPECT_EQ(conversion.file(kind.file), crlf(kind.header));
    EXPECT_EQ(conversion.consoleText(), "");
    // The flag is shared by all the databases, so one left set here would stop the next stage at
    // its guard.
    EXPECT_FALSE(conversion.databases().open);
  }
}

TEST(DatabaseTest, AbsentArrayIsReportedAndGivesTheHeaderOnly) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.file);
    Conversion conversion("{\n  \"other\": []\n}");
    conversion.run(kind.array, kind.convert);
    EXPECT_EQ(conversion.file(kind.file), crlf(kind.header));
    EXPECT_EQ(conversion.consoleText(), missing({kind.array}, 1));
    EXPECT_EQ(conversion.logText(), crlf(missing({kind.array}, 1)));
  }
}

TEST(DatabaseTest, AnotherOpenDatabaseStopsTheRunBeforeTheFileIsMade) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.file);
    Conversion conversion(std::string("{\"") + kind.array + "\": []}");
    // Stands in for another stage that has not closed its file yet.
    conversion.databases().open = true;
    try {
      conversion.run(kind.array, kind.convert);
      // Reached only when the conversion returns normally; without it a missing stop would pass
      // unnoticed.
      ADD_FAILURE() << "no stop";
    } catch (const ConversionAbort& stop) {
      EXPECT_EQ(stop.message, kind.guard);
    }
    EXPECT_FALSE(conversion.exists(kind.file));
  }
}

TEST(DatabaseTest, FileThatCannotBeCreatedStopsTheRun) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.file);
    Conversion conversion(std::string("{\"") + kind.array + "\": [{}]}");
    // The folder already ends in a slash, so this names a subfolder that does not exist and the
    // file cannot be created in it.
    conversion.inputs().outputFolder += "no such folder/";
    try {
      conversion.run(kind.array, kind.convert);
      ADD_FAILURE() << "no stop";
    } catch (const ConversionAbort& stop) {
      EXPECT_EQ(stop.message, std::string("Cannot open output file '") + kind.file + "'");
    }
    // A failed open must not leave the flag set.
    EXPECT_FALSE(conversion.databases().open);
  }
}

// The record is begun before its element is entered, so the file ends with the begin line; the
// file stays flagged open, as the run ends there.
TEST(DatabaseTest, ElementThatIsNotAnObjectStopsSilentlyAfterTheBeginLine) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.file);
    Conversion conversion(std::string("{\"") + kind.array + "\": [\"text\"]}");
    EXPECT_THROW(conversion.run(kind.array, kind.convert), SilentAbort);
    // The comparison goes through `string_view` to compare the characters; two `const char*` would
    // compare addresses.
    const bool streams = std::string_view(kind.array) != "items";  // items are written after reading
    EXPECT_EQ(conversion.file(kind.file), crlf(std::string(kind.header) + (streams ? "\n\\(BEGIN)\n" : "")));
    EXPECT_TRUE(conversion.databases().open);
  }
}

TEST(DatabaseTest, PropertyLinesKeepValuesAsTheyAre) {
  Console console;
  RunState run(console);
  morv::testing::ScratchDir dir;
  // The trailing slash is needed because file names are appended directly to the folder.
  run.inputs.outputFolder = dir.path() + "/";
  DatabaseFiles files;
  Database db(run.context, files);
  db.open({"test.txt", "// title", "// warning", "guard"});
  const std::string longValue(200, 'v');
  db.lines().line("key with spaces", "");
  db.lines().line("Key?", "50% of \"all\"");
  // The smallest 32-bit integer is written as a subtraction because 2147483648 alone does not fit
  // an `int`.
  db.lines().integerLine("n", -2147483647 - 1);
  db.lines().line("long", longValue);
  // `raw` adds no empty line before the bracket, unlike the begin line of a converted record.
  db.lines().raw(kBeginLine);
  db.lines().raw(kEndLine);
  db.close();
  // An empty value still leaves the space after the equals sign, and quotes, percent signs and all
  // 200 characters of the long value come through unchanged.
  EXPECT_EQ(dir.read("test.txt"), crlf("// title\n// warning\n\nkey with spaces = \nKey? = 50% of \"all\"\n"
                                       "n = -2147483648\nlong = " +
                                       longValue + "\n\\(BEGIN)\n\\(END)\n"));
  EXPECT_FALSE(files.open);
}

}  // namespace
}  // namespace morv::textdb
