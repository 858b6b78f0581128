/*
 * Carries a picture from the design to the level file: two readers fill a PictureData, one from a
 * bare file name and one from an object, and the writer puts it out. The kind set joins them: when
 * a reader leaves it 0, the writer drops the whole picture, whatever else was read. A reader that
 * gets to the picture's members leaves the cursor quiet for the caller's later reads too.
 */
#include "events/picture.h"

#include "core/text.h"

namespace morv::events {

void readPictureByName(json::Cursor& cursor, std::string_view name, PictureData& picture) {
  cursor.setQuiet();
  cursor.textOrEmpty(name, picture.fileName);
  picture.kinds = picture.fileName.empty() ? 0 : kSmallPicKinds;
}

void readPicture(json::Cursor& cursor, std::string_view name, PictureData& picture) {
  // An absent object leaves the picture as the caller set it up, kinds included.
  if (!cursor.enterObject(name)) return;
  // bitSet quiets the cursor, so an absent "picType" can still be reported but the members after
  // it cannot. Moved further down, it would let a missing "filename" be reported.
  picture.kinds = cursor.bitSet("picType", names::kPicType);
  cursor.textOrEmpty("filename", picture.fileName);
  cursor.integerIfPresent("timeDelay", picture.timeDelay);
  cursor.integerIfPresent("numFrame", picture.frameCount);
  cursor.integerIfPresent("width", picture.width);
  cursor.integerIfPresent("height", picture.height);
  cursor.integerIfPresent("flags", picture.flags);
  cursor.integerIfPresent("maxLoops", picture.loopLimit);
  cursor.integerIfPresent("style", picture.style);
  picture.allowCentering = cursor.lenientFlag("allowCentering");
  picture.useAlpha = cursor.lenientFlag("useAlpha");
  cursor.integerIfPresent("alpha", picture.alpha);
  cursor.leave();
}

void writePicture(Context& context, json::Writer& out, json::Key key, const PictureData& picture) {
  if (picture.kinds == 0) return;
  out.openObject(key);
  out.bitSet("picType", picture.kinds, names::kPicType);
  std::string fileName = picture.fileName;
  // "none" goes out as an empty name, without a lookup in the art map.
  if (fileName == "none") {
    fileName.clear();
  } else if (const ArtRow* row = context.inputs.artMap.findRow(fileName)) {
    // The second cell of the row is the mapped name; a shorter row keeps the source name and gives
    // a message.
    if (row->size() >= 2) {
      fileName = (*row)[1];
    } else {
      const ReportedValue value{0, fileName};
      context.console.message(cat("Cannot map picture for '", fileName, "'\n"), 0, &value);
    }
  } else {
    const ReportedValue value{0, fileName};
    context.console.message(cat("Unable to map graphic for picture '", fileName, "'\n"), 0, &value);
  }
  out.text("filename", fileName);
  out.int32("timeDelay", picture.timeDelay);
  out.int32("numFrame", picture.frameCount);
  out.int32("width", picture.width);
  out.int32("height", picture.height);
  out.uint32("flags", picture.flags);
  out.uint32("maxLoops", picture.loopLimit);
  out.int32("style", picture.style);
  out.truth("allowCentering", picture.allowCentering);
  out.truth("useAlpha", picture.useAlpha);
  out.uint16("alpha", picture.alpha);
  out.closeObject();
}

}  // namespace morv::events
