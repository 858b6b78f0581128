/*
 * Writes a level's wall and background lists, one element per slot in slot order, so an element's
 * position is its slot's index. Slot names are looked up in the art map for their file names, and
 * the remaining members are fixed values. A name that is not found still yields an element, since
 * dropping it would shift the later ones.
 */
#include "levels/art_sets.h"

#include <string>
#include <string_view>

#include "core/text.h"
#include "events/level_state.h"

namespace morv::levels {

namespace {

// The match is case-sensitive; the length test keeps the subtraction from wrapping on shorter
// names.
bool endsWithPng(std::string_view name) {
  return name.size() >= 4 && name.substr(name.size() - 4) == ".png";
}

// A row with too few columns reads as empty text there.
std::string field(const ArtRow& row, size_t index) {
  return index < row.size() ? row[index] : std::string();
}

void writeWallSet(Context& context, const std::string& slot, int32_t line, json::Writer& out) {
  std::string wallFile;
  std::string doorFile;
  if (!slot.empty() && slot != "none") {
    if (const ArtRow* row = context.inputs.artMap.findRow(slot)) {
      wallFile = field(*row, 1);
      doorFile = field(*row, 2);
    } else {
      // The message carries the slot's line and text; both file names stay empty.
      const ReportedValue value{line, slot};
      context.console.message(cat("Cannot determine Art Mapping for ", slot, "\n"), 0, &value);
    }
  }
  out.openElement();
  out.text("wallFile", wallFile);
  out.text("wallFileName", "");
  out.text("doorFile", doorFile);
  out.text("overlayFile", "");
  out.text("soundFile", "");
  out.text("avArtFile", "");
  out.truth("used", true);
  out.truth("doorFirst", false);
  out.truth("drawAV", true);
  out.text("unlockSpellID", "");
  out.int32("blendOverlay", 0);
  out.int32("blendAmount", 0);
  out.closeObject();
}

void writeBackgroundSet(Context& context, const std::string& slot, int32_t line, json::Writer& out) {
  std::string file;
  if (!slot.empty() && slot != "none") {
    if (const ArtRow* row = context.inputs.artMap.findRow(slot)) {
      file = field(*row, 1);
    } else {
      // Unlike a wall, an unmapped background keeps its name as the file: "cave.png" passes
      // silently, while "cave" is written as it is and reported.
      file = slot;
      if (!endsWithPng(slot)) {
        const ReportedValue value{line, slot};
        context.console.message(cat("Cannot map background named '", slot, "' to a graphic file\n"), 0,
                                &value);
      }
    }
  }
  out.openElement();
  out.text("backgroundFile", file);
  out.text("backgroundFileAlt", "");
  out.text("soundFile", "");
  out.truth("suppressStepSound", false);
  out.truth("used", false);
  out.int32("startTime", 0);
  out.int32("endTime", 0);
  out.truth("useAltBackground", false);
  out.truth("useAlphaBlend", false);
  out.int32("alphaBlendPercent", 0);
  out.truth("useTransparency", false);
  out.closeObject();
}

}  // namespace

void writeWallSets(Context& context, json::Writer& out) {
  out.openArray("walls");
  // Slots and their lines are read by one index, so the line list must be at least as long as the
  // slot list.
  for (size_t i = 0; i < context.level.wallSlots.size(); ++i)
    writeWallSet(context, context.level.wallSlots[i], context.level.wallSlotLines[i], out);
  out.closeArray();
}

void writeBackgroundSets(Context& context, json::Writer& out) {
  out.openArray("backgroundSets");
  for (size_t i = 0; i < context.level.backdropSlots.size(); ++i)
    writeBackgroundSet(context, context.level.backdropSlots[i], context.level.backdropSlotLines[i], out);
  out.closeArray();
}

}  // namespace morv::levels
