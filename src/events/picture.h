// PictureData: a picture of an event or a zone, with its kinds, its file and how it is shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/context.h"
#include "json/cursor.h"
#include "json/writer.h"

namespace morv::events {

// The kind set meaning "SmallPicDib" alone, which a picture named by a bare text gets.
inline constexpr uint32_t kSmallPicKinds = uint32_t{1} << 10;

struct PictureData {
  uint32_t kinds = 0;  // bit i: entry i of names::kPicType
  std::string fileName;
  int32_t timeDelay = 0;
  int32_t frameCount = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t style = 0;
  uint32_t flags = 4;
  uint32_t loopLimit = 1;
  int32_t allowCentering = 1;
  int32_t useAlpha = 0;
  uint16_t alpha = 0;
};

// A picture named by the text member `name`: read quietly; kinds become "SmallPicDib" when the
// name is not empty and empty otherwise.
void readPictureByName(json::Cursor& cursor, std::string_view name, PictureData& picture);

// A picture given as a whole object; nothing is read when the object is absent.
void readPicture(json::Cursor& cursor, std::string_view name, PictureData& picture);

// Writes the picture under `key`, its file name mapped through the art map; writes nothing when
// its kind set is empty.
void writePicture(Context& context, json::Writer& out, json::Key key, const PictureData& picture);

}  // namespace morv::events
