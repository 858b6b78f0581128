// The fixed tables of names that values are read from and written as, and the word tables that source
// texts are compared with. An index into a table is what records store; the texts are compared and
// written exactly as they stand here. The tables that only events use live in events/names.h.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace morv::names {

using Table = std::span<const std::string_view>;

inline constexpr std::array<std::string_view, 17> kPicType = {
    "CommonDib", "CombatDib",        "WallDib",   "DoorDib",  "BackGndDib",    "OverlayDib",
    "IconDib",   "OutdoorCombatDib", "BigPicDib", "MapDib",   "SmallPicDib",   "SpriteDib",
    "TitleDib",  "BufferDib",        "FontDib",   "MouseDib", "TransBufferDib"};

// A word of the design tool's texts and the value it stands for.
struct Word {
  std::string_view text;
  int32_t value;
};

using Words = std::span<const Word>;

// How a source text is compared with the words of a table; letter case always counts.
enum class Match : uint8_t {
  kWhole,   // the text equals the word
  kPrefix,  // the text begins with the word
};

// The index of the entry `name` of `table`, for code that names an entry rather than restating its
// number; a name the table lacks fails to compile.
consteval int32_t indexOf(Table table, std::string_view name) {
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i] == name) return static_cast<int32_t>(i);
  }
  throw "no entry of that name";
}

// The first word of the table that `text` matches, or null.
constexpr const Word* matchWord(std::string_view text, Words words, Match match = Match::kWhole) {
  for (const Word& word : words) {
    if (match == Match::kWhole ? text == word.text : text.starts_with(word.text)) return &word;
  }
  return nullptr;
}

}  // namespace morv::names
