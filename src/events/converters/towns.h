// Taverns and small towns: the Tavern, the old Tavern Tales, and the Small Town, which the target
// engine has no event for: it becomes one event per building, then a town that chains to them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/context.h"
#include "events/converter.h"
#include "events/event_header.h"
#include "events/references.h"
#include "json/cursor.h"
#include "json/writer.h"

namespace morv::events {

struct TavernTale {
  std::string text;  // an empty text is a slot not written
  int32_t count = 0;
};

struct TavernDrink {
  std::string name;  // an empty name is a slot not written
  int32_t points = 0;
};

inline constexpr int32_t kTaleOrderInOrder = names::indexOf(names::kTaleOrder, "In Order");
inline constexpr int32_t kTaleOrderRandom = names::indexOf(names::kTaleOrder, "Random");

// Also the tavern of a small town, written from a record that was never read.
struct TavernEvent {
  EventHeader header;
  int32_t forceExit = 0;
  int32_t allowFights = 0;
  int32_t allowDrinks = 0;
  int32_t eachTaleOnlyOnce = 0;
  int32_t inflation = 0;
  int32_t barkeep = 0;
  uint32_t fightChain = 0;
  uint32_t drinkChain = 0;
  int32_t drinkPointTrigger = 0;
  int32_t taleOrder = kTaleOrderInOrder;  // names::kTaleOrder
  std::array<TavernTale, 20> tales;
  std::array<TavernDrink, 5> drinks;

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
  void references(ReferenceNotes& notes) const;
};

struct TavernTalesEvent {
  EventHeader header;
  std::vector<TavernTale> tales;

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
};

// The town itself: which buildings it has, and, once they are written, their event ids.
struct SmallTownEvent {
  EventHeader header;
  uint8_t hasInn = 0;
  uint8_t hasShop = 0;
  uint8_t hasTavern = 0;
  uint8_t hasTemple = 0;
  uint8_t hasTrainingHall = 0;
  uint8_t hasVault = 0;
  std::string tavernTale;
  uint32_t temple = 0;
  uint32_t train = 0;
  uint32_t shop = 0;
  uint32_t inn = 0;
  uint32_t tavern = 0;
  uint32_t vault = 0;

  void read(json::Cursor& details);
  // Writes each building the town has as an event of its own, in the open event object and then
  // one new element each, under ids taken from the level's next free id; keeps the ids. The town
  // itself is written after them, in the element left open.
  void writeEventsBefore(Context& context, json::Writer& out);
  void writeParticular(json::Writer& out) const;
};

}  // namespace morv::events
