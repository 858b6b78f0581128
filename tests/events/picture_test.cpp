/*
 * Checks how pictures are read into PictureData and written out as members. They are read either
 * from a bare name or from a whole object, and PictureData keeps the name as the source gives it.
 * The art map comes in only on writing, so its messages appear then. The mask of kinds decides
 * whether a picture is written at all. Some tests also follow the cursor, which should end up
 * quiet and on the enclosing object.
 */
#include "events/picture.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "event_fixture.h"
#include "support/event_texts.h"

namespace morv::events {
namespace {

using testing::reported;
using testing::Scene;

// The picture written alone, as a member outside any object.
std::string pictureAlone(std::string_view fileName, std::string_view kinds) {
  // Depth 0 gives the block without outer indentation, and the leading line break is the one the
  // writer puts before such a member.
  return "\n" + morv::testing::pictureBlock("pic", fileName, 0, kinds);
}

// A name that cannot be mapped is kept and reported, with different messages for a row lacking a
// second field and for no row at all. The name "none" is written as empty without a message,
// whereas a name that is already empty is reported.
TEST(PictureTest, WritesTheFileNameMappedThroughTheArtMap) {
  struct Case {
    const char* name;
    uint32_t kinds;
    const char* fileName;
    std::string expected;
    std::string console;
  };
  const Case cases[] = {
      {"mapped", kSmallPicKinds, "Door", pictureAlone("door.png", "SmallPicDib"), ""},
      {"a row of one field", kSmallPicKinds, "Lonely", pictureAlone("Lonely", "SmallPicDib"),
       "Cannot map picture for 'Lonely'\n"},
      {"no row", 0x44, "Missing", pictureAlone("Missing", "WallDib,IconDib"),
       "Unable to map graphic for picture 'Missing'\n"},
      {"none", 0x10001, "none", pictureAlone("", "CommonDib,TransBufferDib"), ""},
      {"an empty name", kSmallPicKinds, "", pictureAlone("", "SmallPicDib"),
       "Unable to map graphic for picture ''\n"},
      {"no kinds", 0, "Door", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    // Only the second field is used as the file name; the third shows that longer rows do no harm
    // to the result.
    scene.run.inputs.artMap.add({"Door", "door.png", "extra"});
    scene.run.inputs.artMap.add({"Lonely"});
    PictureData picture;
    picture.kinds = c.kinds;
    picture.fileName = c.fileName;
    writePicture(scene.context, scene.out, "pic", picture);
    EXPECT_EQ(scene.written(), c.expected);
    EXPECT_EQ(scene.consoleText(), c.console);
  }
}

// The skipped picture must not leave a stray comma or line break between "a" and "b".
TEST(PictureTest, APictureWithoutKindsLeavesNoTraceBetweenMembers) {
  Scene scene;
  PictureData picture;
  picture.fileName = "Door";
  scene.out.openObject();
  scene.out.int32("a", 1);
  writePicture(scene.context, scene.out, "pic", picture);
  scene.out.int32("b", 2);
  scene.out.closeObject();
  EXPECT_EQ(scene.written(), "{\n   \"a\":\"1\",\n   \"b\":\"2\"\n}");
}

TEST(PictureTest, ReadsAPictureByNameQuietly) {
  struct Case {
    const char* members;
    uint32_t kinds;
    const char* fileName;
  };
  const Case cases[] = {
      {R"("picture":"Door")", kSmallPicKinds, "Door"},
      {R"("picture":"")", 0, ""},
      {R"("other":1)", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    Scene scene;
    json::Cursor cursor = scene.load(std::string("{") + c.members + "}");
    PictureData picture;
    // These starting values make the effect of the read visible: kinds and file name are replaced
    // even when the member is absent, while width keeps its 9.
    picture.kinds = 0x44;
    picture.fileName = "before";
    picture.width = 9;
    readPictureByName(cursor, "picture", picture);
    EXPECT_EQ(picture.kinds, c.kinds);
    EXPECT_EQ(picture.fileName, c.fileName);
    EXPECT_EQ(picture.width, 9);
    // A freshly loaded cursor reports absent members, so silence here shows that the read made it
    // quiet.
    cursor.text("absent");
    EXPECT_EQ(scene.consoleText(), "");
  }
}

// The unknown "NoSuchDib" is dropped without disturbing its neighbours, and a negative height
// survives. Alpha is cut to 16 bits: 70000 - 65536 = 4464.
TEST(PictureTest, ReadsAWholePictureObject) {
  Scene scene;
  scene.run.inputs.artMap.add({"Big", "big.png"});
  json::Cursor cursor = scene.load(R"({"picture2":{
    "picType":["WallDib","NoSuchDib","IconDib"], "filename":"Big", "timeDelay":7, "numFrame":2,
    "width":64, "height":-32, "flags":1, "maxLoops":3, "style":1, "allowCentering":"false",
    "useAlpha":"yes", "alpha":70000}, "after":1})");
  PictureData picture;
  readPicture(cursor, "picture2", picture);
  writePicture(scene.context, scene.out, "pic", picture);
  EXPECT_EQ(scene.written(),
            "\n\"pic\":{\n"
            "   \"picType\":[WallDib,IconDib],\n"
            "   \"filename\":\"big.png\",\n"
            "   \"timeDelay\":\"7\",\n"
            "   \"numFrame\":\"2\",\n"
            "   \"width\":\"64\",\n"
            "   \"height\":\"-32\",\n"
            "   \"flags\":\"1\",\n"
            "   \"maxLoops\":\"3\",\n"
            "   \"style\":\"1\",\n"
            "   \"allowCentering\":\"false\",\n"
            "   \"useAlpha\":\"true\",\n"
            "   \"alpha\":\"4464\"\n"
            "}");
  EXPECT_EQ(cursor.integer("after"), 1);  // the cursor is back on the enclosing object
}

// On a cursor that is not quiet the missing object is reported, and inside a present object only the
// missing "picType", after which the cursor is quiet; absent integers keep their values and absent
// flags read as 0.
TEST(PictureTest, ReportsWhatIsMissingUntilThePicTypeMadeTheCursorQuiet) {
  Scene scene;
  json::Cursor cursor = scene.load("{\n\"picture2\":{\"filename\":\"x\"}}");
  PictureData picture;
  readPicture(cursor, "nothing", picture);
  EXPECT_EQ(scene.consoleText(), reported("Cannot find data named nothing", 1));
  picture.width = 5;
  readPicture(cursor, "picture2", picture);
  EXPECT_EQ(scene.consoleText(),
            reported("Cannot find data named nothing", 1) + reported("Cannot find data named picType", 2));
  EXPECT_EQ(picture.kinds, 0u);
  EXPECT_EQ(picture.fileName, "x");
  EXPECT_EQ(picture.width, 5);
  // The test never assigns flags, and the source has none, so 4 is not a value that was read.
  EXPECT_EQ(picture.flags, 4u);
  EXPECT_EQ(picture.allowCentering, 0);
}

}  // namespace
}  // namespace morv::events
