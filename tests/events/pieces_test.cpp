/*
 * Checks that transfer destinations, item lists and money survive the way from design JSON to
 * written output. A test loads a text into a scene, lets the reader fill a struct through the
 * cursor, has the writer put the struct out and compares the whole written text, defaults and
 * layout included. The captured console is the second result: it shows which absent members are
 * reported and from where on the cursor is quiet. Input that cannot be used ends the read with
 * SilentAbort, so nothing is written there.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/abort.h"
#include "event_fixture.h"
#include "events/item_list.h"
#include "events/money.h"
#include "events/transfer.h"

namespace morv::events {
namespace {

using testing::reported;
using testing::Scene;

// Each case gives the members of one object and the exact text written for them. An absent or zero
// "dest_level" means the current level, an unknown facing such as "Left" falls back to "North",
// and absent coordinates become 0. An entry point is written when a member for it is present, even
// with the value 0, and "dest_entry" wins over "dest_entry_point" when both are there.
TEST(TransferTest, ReadsTheDestinationMembers) {
  struct Case {
    const char* members;
    const char* expected;
  };
  const Case cases[] = {
      {"",
       "\n\"to\":{\n   \"executeEventAtDestination\":\"false\",\n   \"level\":\"4\",\n   \"xy\":[0,0],\n"
       "   \"facing\":\"North\"\n}"},
      {R"("dest_event_execute":"true","dest_level":0,"dest_x":7,"dest_y":8,"dest_facing":"Unchanged")",
       "\n\"to\":{\n   \"executeEventAtDestination\":\"true\",\n   \"level\":\"4\",\n   \"xy\":[7,8],\n"
       "   \"facing\":\"Unchanged\"\n}"},
      {R"("dest_level":2,"dest_facing":"Left")",
       "\n\"to\":{\n   \"executeEventAtDestination\":\"false\",\n   \"level\":\"2\",\n   \"xy\":[0,0],\n"
       "   \"facing\":\"North\"\n}"},
      // The level minus 1 wraps to the largest number, which is written plus 1, wrapping back.
      {R"("dest_level":-2147483648,"dest_facing":"West")",
       "\n\"to\":{\n   \"executeEventAtDestination\":\"false\",\n   \"level\":\"-2147483648\",\n   "
       "\"xy\":[0,0],\n"
       "   \"facing\":\"West\"\n}"},
      {R"("dest_level":2147483647,"dest_entry_point":3)",
       "\n\"to\":{\n   \"executeEventAtDestination\":\"false\",\n   \"entryPoint\":\"3\",\n"
       "   \"level\":\"2147483647\",\n   \"xy\":[0,0],\n   \"facing\":\"North\"\n}"},
      {R"("dest_entry_point":3,"dest_entry":5,"dest_level":1)",
       "\n\"to\":{\n   \"executeEventAtDestination\":\"false\",\n   \"entryPoint\":\"5\",\n   "
       "\"level\":\"1\",\n"
       "   \"xy\":[0,0],\n   \"facing\":\"North\"\n}"},
      {R"("dest_entry":0,"dest_x":99)",
       "\n\"to\":{\n   \"executeEventAtDestination\":\"false\",\n   \"entryPoint\":\"0\",\n   "
       "\"level\":\"4\",\n"
       "   \"xy\":[99,0],\n   \"facing\":\"North\"\n}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    // The writer's text adds up within a scene, so each case needs its own.
    Scene scene;
    // The index counts from 0 and the written level from 1, so the cases without a level of their
    // own expect "4".
    scene.context.level.currentLevelIndex = 3;
    json::Cursor cursor = scene.load(std::string("{") + c.members + "}");
    cursor.setQuiet();
    TransferLocation location;
    readTransfer(scene.context, cursor, location);
    writeTransfer(scene.out, "to", location);
    EXPECT_EQ(scene.written(), c.expected);
  }
}

// The first member read, whose name the caller passes, is the one that can be reported; the
// coordinates, level and facing are looked up quietly after it.
TEST(TransferTest, ReportsOnlyTheExecuteMemberAndLeavesTheCursorQuiet) {
  Scene scene;
  json::Cursor cursor = scene.load(R"({"teleport_dest_event_execute":"1","dest_x":2})");
  TransferLocation location;
  readTransfer(scene.context, cursor, location, "teleport_dest_event_execute");
  EXPECT_EQ(location.executeEvent, 1);
  EXPECT_EQ(location.x, 2);
  // The same cursor is now quiet, so this absent name leaves no message. The location is used
  // again on purpose: the 1 from the first read has to be replaced by 0.
  readTransfer(scene.context, cursor, location, "dest_event_execute");
  EXPECT_EQ(location.executeEvent, 0);
  EXPECT_EQ(scene.consoleText(), "");

  // A fresh cursor is not quiet yet, so here the absent execute member is reported, with its line.
  Scene reporting;
  json::Cursor fresh = reporting.load(R"({"dest_x":2})");
  readTransfer(reporting.context, fresh, location, "teleport_dest_event_execute");
  EXPECT_EQ(reporting.consoleText(), reported("Cannot find data named teleport_dest_event_execute", 1));
}

// The catalog decides the written id. "Sword" stands there plain, so its id 5 is dropped; "Shield"
// is there only with ids, so 12 is joined on as "Shield|12"; "Potion" is not there at all and has
// no id, which leaves the bar with nothing after it. Keys count from 1 in list order, and quantity
// and charges default to 1 where the other numbers default to 0.
TEST(ItemListTest, NamesItemsAsTheCatalogDoes) {
  Scene scene;
  scene.giveItemNames({"Sword", "Shield|12", "Shield|13"});
  json::Cursor cursor = scene.load(R"({"items":[
    {"name":"Sword","id":"5"},
    {"name":"Shield","id":"12"},
    {"name":"Potion"}]})");
  ItemList items;
  readItemList(scene.context, cursor, "items", items);
  scene.out.openObject();
  writeItemList(scene.out, "inventory", items);
  scene.out.closeObject();
  EXPECT_EQ(scene.written(),
            "{\n"
            "   \"inventory\":[\n"
            "      {\n"
            "         \"key\":\"1\",\n"
            "         \"itemID\":\"Sword\",\n"
            "         \"ready\":\"0\",\n"
            "         \"quantity\":\"1\",\n"
            "         \"identified\":\"0\",\n"
            "         \"charges\":\"1\",\n"
            "         \"cursed\":\"0\",\n"
            "         \"paid\":\"0\"\n"
            "      },\n"
            "      {\n"
            "         \"key\":\"2\",\n"
            "         \"itemID\":\"Shield|12\",\n"
            "         \"ready\":\"0\",\n"
            "         \"quantity\":\"1\",\n"
            "         \"identified\":\"0\",\n"
            "         \"charges\":\"1\",\n"
            "         \"cursed\":\"0\",\n"
            "         \"paid\":\"0\"\n"
            "      },\n"
            "      {\n"
            "         \"key\":\"3\",\n"
            "         \"itemID\":\"Potion|\",\n"
            "         \"ready\":\"0\",\n"
            "         \"quantity\":\"1\",\n"
            "         \"identified\":\"0\",\n"
            "         \"charges\":\"1\",\n"
            "         \"cursed\":\"0\",\n"
            "         \"paid\":\"0\"\n"
            "      }\n"
            "   ]\n"
            "}");
  EXPECT_EQ(scene.consoleText(), "");
}

// The missing array gives an empty list, which is still written as "[]".
TEST(ItemListTest, AnAbsentArrayAddsNothingSilently) {
  Scene scene;
  json::Cursor cursor = scene.load(R"({"other":[]})");
  ItemList items;
  readItemList(scene.context, cursor, "items", items);
  cursor.text("alsoAbsent");  // the cursor stays quiet
  writeItemList(scene.out, "items", items);
  EXPECT_EQ(scene.written(), "\n\"items\":[]");
  EXPECT_EQ(scene.consoleText(), "");
}

// The first element is a proper object; the bare string after it is what cannot be entered.
TEST(ItemListTest, AnElementThatIsNotAnObjectStopsTheRun) {
  Scene scene;
  json::Cursor cursor = scene.load(R"({"items":[{"name":"Sword"},"Shield"]})");
  ItemList items;
  EXPECT_THROW(readItemList(scene.context, cursor, "items", items), SilentAbort);
}

// Ten coins are kept, so the 11 and 12 at the end are dropped without a message. Gem members may
// come in either order but are written id first, and a jewel without a value gets 0.
TEST(MoneyTest, ReadsAndWritesCoinsGemsAndJewels) {
  Scene scene;
  json::Cursor cursor = scene.load(R"({"money":{
    "coins":[1,2,3,4,5,6,7,8,9,10,11,12],
    "gems":[{"id":1,"value":50},{"value":75,"id":2}],
    "jewels":[{"id":3}]}})");
  MoneyData money;
  readMoney(cursor, money);
  scene.out.openObject();
  writeMoney(scene.out, money);
  scene.out.closeObject();
  EXPECT_EQ(scene.written(),
            "{\n"
            "   \"money\":{\n"
            "      \"coins\":[1,2,3,4,5,6,7,8,9,10],\n"
            "      \"gems\":[\n"
            "         {\"id\":\"1\",\"value\":\"50\"},\n"
            "         {\"id\":\"2\",\"value\":\"75\"}\n"
            "      ],\n"
            "      \"jewels\":[\n"
            "         {\"id\":\"3\",\"value\":\"0\"}\n"
            "      ]\n"
            "   }\n"
            "}");
  EXPECT_EQ(scene.consoleText(), "");
}

// Coins that are all zero are left out entirely, while the absent gems and jewels are written as
// empty arrays and not reported.
TEST(MoneyTest, WritesNoCoinsWhenAllAreZeroButAlwaysGemsAndJewels) {
  Scene scene;
  json::Cursor cursor = scene.load(R"({"money":{"coins":[0,0,0,0,0,0,0,0,0,0]}})");
  MoneyData money;
  readMoney(cursor, money);
  writeMoney(scene.out, money);
  EXPECT_EQ(scene.written(), "\n\"money\":{\n   \"gems\":[],\n   \"jewels\":[]\n}");
  EXPECT_EQ(scene.consoleText(), "");
}

// Surplus coins are tolerated, but three where ten are expected end the read.
TEST(MoneyTest, TooFewCoinsStopTheRun) {
  Scene scene;
  json::Cursor cursor = scene.load(R"({"money":{"coins":[1,2,3]}})");
  MoneyData money;
  EXPECT_THROW(readMoney(cursor, money), SilentAbort);
}

// Without a "money" object nothing is read from the enclosing object, which the cursor stays on.
TEST(MoneyTest, AnAbsentMoneyObjectIsReportedAndGivesNoMoney) {
  Scene scene;
  json::Cursor cursor = scene.load(R"({"coins":[1,1,1,1,1,1,1,1,1,1],"gems":[{"id":1}],"after":"x"})");
  MoneyData money;
  // A leftover amount: the read has to clear it even though it finds no money, or "coins" would
  // appear in the output below.
  money.coins[0] = 9;
  readMoney(cursor, money);
  writeMoney(scene.out, money);
  EXPECT_EQ(scene.written(), "\n\"money\":{\n   \"gems\":[],\n   \"jewels\":[]\n}");
  EXPECT_EQ(scene.consoleText(), reported("Cannot find data named money", 1));
  // Finding "after" shows that the cursor neither entered nor left anything on the way.
  EXPECT_EQ(cursor.text("after"), "x");
  cursor.text("absent");  // the cursor is quiet from the money on, as with a present object
  EXPECT_EQ(scene.consoleText(), reported("Cannot find data named money", 1));
}

}  // namespace
}  // namespace morv::events
