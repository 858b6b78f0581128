// MoneyData: coins, gems and jewellery that an event gives or carries.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "json/cursor.h"
#include "json/writer.h"

namespace morv::events {

struct Valuable {
  int32_t value = 0;
  int32_t id = 0;
};

struct MoneyData {
  std::array<int32_t, 10> coins{};  // in the order of the source "coins" array
  std::vector<Valuable> gems;
  std::vector<Valuable> jewels;
};

// Reads the object "money", entered with the cursor's quiet setting; the cursor is quiet afterwards.
// A "coins" array with fewer than ten elements stops the run as the reader's structural error.
void readMoney(json::Cursor& cursor, MoneyData& money);

// Writes the object "money": "coins" only when some coin is not 0, "gems" and "jewels" always.
void writeMoney(json::Writer& out, const MoneyData& money);

}  // namespace morv::events
