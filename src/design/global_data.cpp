/*
 * Writes GlobalData.txt as one JSON object in which most members are fixed and the design supplies
 * names, amounts and the start. convertGlobalData sets up the file and the writer; writeGlobalData
 * then goes through the members in order and calls the smaller functions for nested arrays and
 * objects. The start position is not in the "global" object: findStart looks it up in the entry
 * points that the converted levels left in context.outputs. A start that is not found is written
 * as [0,0] and can raise a warning, but the rest of the file is still written.
 */
#include "design/global_data.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/abort.h"
#include "core/messages.h"
#include "core/output.h"
#include "core/text.h"
#include "core/warning.h"
#include "json/names.h"
#include "json/writer.h"

namespace morv::design {

namespace {

// One element of "coins". An unused place has an empty name, a rate of 0 and isBase 0.
struct Coin {
  std::string_view name;
  double rate;
  int32_t isBase;
};

// All ten places are written, the five empty ones too. Another coin takes an empty place if the
// array in the file is to keep its length.
constexpr std::array<Coin, 10> kCoins = {{
    {"Platinum", 1.0, 1},
    {"Electrum", 10.0, 1},
    {"Gold", 5.0, 1},
    {"Silver", 100.0, 1},
    {"Copper", 1000.0, 1},
    {"", 0.0, 0},
    {"", 0.0, 0},
    {"", 0.0, 0},
    {"", 0.0, 0},
    {"", 0.0, 0},
}};

// The amounts are held in eight signed bits, so a value outside -128 to 127 does not fit and needs
// a wider type here.
struct LevelTitle {
  std::string_view name;
  int32_t modify;  // the same for the four modify flags
  int8_t hdAmount;
  int8_t qtyAmount;
  int8_t monsterExpAmount;
  int8_t allExpAmount;
};

// VETERAN is the neutral row, with flag 0 and amounts 0. The rows on either side mirror each
// other: SQUIRE lowers by 10, 25, 15 and 5 what ADEPT raises by the same amounts. The flag is 1
// exactly where the amounts are not zero.
constexpr std::array<LevelTitle, 5> kLevelTitles = {{
    {"NOVICE", 1, -20, -50, -30, -10},
    {"SQUIRE", 1, -10, -25, -15, -5},
    {"VETERAN", 0, 0, 0, 0, 0},
    {"ADEPT", 1, 10, 25, 15, 5},
    {"CHAMPION", 1, 20, 50, 30, 10},
}};

// The font of the target's texts as the bytes of a Windows LOGFONT record (height 16, weight 700,
// quality 3, pitch and family 2, face SYSTEM) and four zero bytes, each byte taken as signed.
constexpr std::array<int32_t, 64> logFontBytes() {
  // The braces set all 64 values to zero, so only the fields that differ from zero are filled in
  // below.
  std::array<int32_t, 64> bytes{};
  constexpr int32_t kWeight = 700;  // stored low byte first
  bytes[0] = 16;                    // height
  // 700 is 0x2BC. The low byte 0xBC is 188, which as a signed byte is -68; the high byte is 2 and
  // needs no cast. Without the cast the list would hold 188, which is no signed byte.
  bytes[16] = static_cast<int8_t>(kWeight & 0xFF);
  bytes[17] = kWeight >> 8;
  bytes[26] = 3;  // quality
  bytes[27] = 2;  // pitch and family
  constexpr std::string_view kFace = "SYSTEM";
  // The six letters fill places 28 to 33, and the zero after them ends the face name.
  for (size_t i = 0; i < kFace.size(); ++i) bytes[28 + i] = kFace[i];
  return bytes;
}

// This is worked out at compile time, so an index past the 64 places would fail the build instead
// of writing out of bounds.
constexpr std::array<int32_t, 64> kLogFont = logFontBytes();

// Member names and their files, in the order they are written. The two border bars serve both the
// viewport and the combat members, so their files appear twice.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kArtObjects = {{
    {"hBarVPArt", "border_Horizontal.png"},
    {"vBarVPArt", "border_Vertical.png"},
    {"frameVPArt", "border_Viewport.png"},
    {"vBarCombArt", "border_Vertical.png"},
    {"hBarCombArt", "border_Horizontal.png"},
    {"combatWallArt", "cw_defcw.png"},
    {"combatCursorArt", "cursor_Combat.png"},
    {"combatDeathIcon", "cursor_CombatDying.png"},
    {"combatPetrifidIcon", "cursor_CombatPetrified.png"},
    {"combatDeathArt", "cursor_CombatDeath.png"},
}};

// Bit 16 alone, 65536. Only cursorArt is written with it; the entries of kArtObjects pass 0 for
// the same member.
constexpr uint32_t kTransBufferKinds = uint32_t{1} << 16;

// The defaults are what gets written when there is no match. `found` is needed because [0,0] can
// also be a real entry point.
struct StartPosition {
  int32_t x = 0;
  int32_t y = 0;
  int32_t facing = 0;
  bool found = false;
};

// The last entry point of the start level whose index is the start entry point.
StartPosition findStart(const Context& context, int32_t level, int32_t entryPoint) {
  constexpr std::array<std::string_view, 4> kFacings = {"North", "East", "South", "West"};
  StartPosition start;
  // The search does not stop at a match, so when an index occurs twice in the level the later
  // point gives the coordinates.
  for (const LevelEntryPoints& record : context.outputs.levelEntryPoints) {
    if (record.level != level) continue;
    for (const EntryPoint& point : record.points) {
      if (point.index != entryPoint) continue;
      start.found = true;
      start.x = point.x;
      start.y = point.y;
      for (size_t i = 0; i < kFacings.size(); ++i) {
        // The place in kFacings is the number written: "North" gives 0 and "West" gives 3. The
        // comparison is exact, capitals included.
        if (point.facing == kFacings[i]) start.facing = static_cast<int32_t>(i);
      }
    }
  }
  return start;
}

// The member stays in the file with nothing in it, instead of being left out.
void emptyArray(json::Writer& out, std::string_view name) {
  out.openArray(name);
  out.closeArray();
}

void emptyObject(json::Writer& out, std::string_view name) {
  out.openObject(name);
  out.closeObject();
}

// Special items and keys: the names come from the design, the rest is fixed.
void writeSpecials(json::Cursor& global, json::Writer& out, std::string_view key, std::string_view member,
                   int count) {
  out.openArray(key);
  for (int n = 1; n <= count; ++n) {
    out.openElement();
    // The number is padded to three digits: "special_item_" with n = 7 reads the member
    // "special_item_007" and is written with id 7.
    out.text("name", global.text(cat(member, sprintfString("%03d", n))));
    out.int32("id", n);
    out.int32("stage", 0);
    out.int32("examineEvent", 0);
    out.text("examineLabel", "EXAMINE");
    out.int32("canBeDropped", 1);
    out.closeObject();
  }
  out.closeArray();
}

void writeQuests(json::Writer& out) {
  out.openArray("quests");
  // Unlike the special items, the quests take nothing from the design: the names run from
  // quest_001 to quest_044 with matching ids.
  for (int n = 1; n <= 44; ++n) {
    out.openElement();
    out.text("name", sprintfString("quest_%03d", n));
    out.int32("id", n);
    out.text("state", "Not Started");
    out.int32("stage", 0);
    out.closeObject();
  }
  out.closeArray();
}

void writeCursorArt(json::Writer& out) {
  out.openObject("cursorArt");
  out.bitSet("picType", kTransBufferKinds, names::kPicType);
  out.text("filename", "cursor_Arrows.png");
  // Numbers and truth values are handed over as texts here, while other members use int32. The
  // choice belongs to the key, so keep the call when changing a value.
  out.text("timeDelay", "0");
  out.text("numFrame", "15");
  out.text("width", "32");
  out.text("height", "32");
  out.text("flags", "4");
  out.text("maxLoops", "1");
  out.text("style", "0");
  out.text("allowCentering", "true");
  out.text("useAlpha", "false");
  out.text("alpha", "0");
  out.closeObject();
}

void writeMoneyKind(json::Writer& out, std::string_view key, int32_t minValue, int32_t maxValue,
                    std::string_view name) {
  out.openObject(key);
  out.int32("minValue", minValue);
  out.int32("maxValue", maxValue);
  out.text("names", name);
  out.closeObject();
}

void writeCoins(json::Writer& out) {
  out.openArray("coins");
  for (const Coin& coin : kCoins) {
    // The lambda holds references to `out` and to the coin of this turn, so it is only good while
    // the call runs.
    out.compactElement([&] {
      out.text("name", coin.name);
      out.real("rate", coin.rate);
      out.int32("isBase", coin.isBase);
    });
  }
  out.closeArray();
}

void writeLevelTitles(json::Writer& out) {
  out.openArray("data");
  for (const LevelTitle& title : kLevelTitles) {
    out.openElement();
    out.text("name", title.name);
    // One value fills all four flags, so a title changes either all four amounts or none.
    out.int32("modifyHD", title.modify);
    out.int32("modifyQty", title.modify);
    out.int32("modifyMonsterExp", title.modify);
    out.int32("modifyAllExp", title.modify);
    out.int32("hdAmount", title.hdAmount);
    out.int32("qtyAmount", title.qtyAmount);
    out.int32("mExpAmount", title.monsterExpAmount);
    out.int32("aExpAmount", title.allExpAmount);
    out.closeObject();
  }
  out.closeArray();
}

// A start that is no entry point of a converted level puts the party at [0,0].
void warnNoStart(Context& context, const json::Cursor& global, int32_t level, int32_t entryPoint) {
  Warning warning;
  warning.pattern = warnings::kStart;
  warning.message = cat("The start (start_level ", num(level), ", start_entrypoint ", num(entryPoint),
                        ") is no entry point of the design: the party starts at [0,0]");
  // The warning points at "start_level" even when only the entry point fails to match. Its value
  // holds both numbers, as "3,1" for level 3 and entry point 1.
  warning.line = global.memberLine("start_level");
  warning.file = kGlobalDataFileName;
  warning.advice =
      "Set \"start_level\" to the \"id\" of a level and \"start_entrypoint\" to the \"id\" of one of its "
      "\"entry_points\".";
  warning.value = cat(num(level), ",", num(entryPoint));
  warn(context, std::move(warning));
}

void writeGlobalData(Context& context, json::Cursor& global, json::Writer& out) {
  out.text("version", "0.914");
  out.text("designName", global.text("design_name"));
  // The number is kept because it is needed three times: for the member, for the search and for
  // the warning.
  const int32_t startLevel = global.integer("start_level");
  out.int32("startLevel", startLevel);
  const int32_t startEntryPoint = global.integer("start_entrypoint");
  const StartPosition start = findStart(context, startLevel, startEntryPoint);
  // A design without levels has no start to find.
  if (!start.found && !context.outputs.levelEntryPoints.empty() &&
      global.peek("start_level") != json::kNoNode && global.peek("start_entrypoint") != json::kNoNode)
    warnNoStart(context, global, startLevel, startEntryPoint);
  // Written whether or not a start was found; without one this is 0, 0 and the facing after it is
  // 0.
  out.pair("startXY", start.x, start.y);
  out.int32("startFacing", start.facing);
  out.text("startTime", "800");
  out.int32("startExp", global.integer("start_experience"));
  out.text("startExpType", "0");
  out.int32("startPlatinum", global.integer("start_platinum"));
  out.int32("startGem", global.integer("start_gem"));
  out.int32("startJewelry", global.integer("start_jewelry"));
  // The counts are fixed: twelve item names and eight key names are asked for, however many the
  // design has.
  writeSpecials(global, out, "specialItems", "special_item_", 12);
  writeSpecials(global, out, "specialKeys", "special_key_", 8);
  writeQuests(out);
  out.text("dungeonTimeDelta", "1");
  out.text("dungeonSearchDelta", "10");
  out.text("wildernessTimeDelta", "720");
  out.text("wildernessSearchDelta", "1080");
  out.text("autoDaken", "0");
  out.text("autoAarkenAmount", "256");
  out.text("startDarken", "0");
  out.text("endDarken", "0");
  out.text("minPCs", "1");
  out.text("maxPartySize", "6");
  out.text("maxPCs", "12");
  out.text("allowCharCreate", "1");
  out.text("mapArt", "AreaViewArt.png");
  out.intList("logFont", kLogFont);
  out.text("IconBgArt", "iconBackground.png");
  out.text("BackgroundArt", "");
  out.text("CreditsBgArt", "Credits.png");
  emptyArray(out, "smallPics");
  emptyArray(out, "iconPics");
  out.openObject("titleScreenData");
  out.int32("timeout", 0);
  emptyArray(out, "titles");
  out.closeObject();
  for (const auto& [key, file] : kArtObjects) {
    out.openObject(key);
    out.bitSet("picType", uint32_t{0}, names::kPicType);
    out.text("name", file);
    out.closeObject();
  }
  writeCursorArt(out);
  out.text("charHit", "");
  out.text("charMiss", "");
  out.text("partyBump", "sound_Bump.wav");
  out.text("partyStep", "sound_Step.wav");
  out.text("deathMusic", "");
  emptyObject(out, "introMusic");
  emptyObject(out, "campMusic");
  // The target's layout repeats two of these names ("quests" came above); every one is written.
  emptyArray(out, "specialObjects");
  emptyArray(out, "specialObjects");
  emptyArray(out, "quests");
  emptyArray(out, "characterList");
  out.int32("weight", 10);
  out.int32("highestRate", 1000);
  out.text("hrType", "ItemType04");
  out.text("defType", "ItemType01");
  writeMoneyKind(out, "gems", 1, 100, "Gem");
  writeMoneyKind(out, "jewels", 10, 1000, "Jewelry");
  writeCoins(out);
  // Read from the same member as startLevel, so the two agree.
  out.int32("defaultLevel", global.integer("start_level"));
  writeLevelTitles(out);
}

}  // namespace

void convertGlobalData(Context& context, json::Cursor& global) {
  OutputSink file(OutputSink::Mode::kBinary);
  context.createFile(file, kGlobalDataFileName);
  // A cursor of its own, so that every absent member is reported whatever the levels did.
  json::Cursor reader = global.copy();
  json::Writer out(file);
  out.openObject();
  writeGlobalData(context, reader, out);
  // The outer object must be closed before the file, as the writer puts its output into that sink.
  out.closeObject();
  file.close();
}

}  // namespace morv::design
