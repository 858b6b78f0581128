#include "events/money.h"

#include <algorithm>
#include <string_view>

namespace morv::events {

namespace {

void readValuables(json::Cursor& cursor, std::string_view arrayName, std::vector<Valuable>& out) {
  cursor.walkArray(arrayName, [&](json::Cursor& element) {
    Valuable valuable;
    valuable.id = element.integer("id");
    valuable.value = element.integer("value");
    out.push_back(valuable);
  });
}

void writeValuables(json::Writer& out, json::Key key, const std::vector<Valuable>& valuables) {
  out.openArray(key);
  for (const Valuable& valuable : valuables) {
    out.compactElement([&] {
      out.int32("id", valuable.id);
      out.int32("value", valuable.value);
    });
  }
  out.closeArray();
}

}  // namespace

void readMoney(json::Cursor& cursor, MoneyData& money) {
  const bool entered = cursor.enterObject("money");
  money.coins.fill(0);
  cursor.setQuiet();
  // Without a "money" object there is nothing to read: the money keeps no coins, gems or jewels
  // rather than taking them from the enclosing object, and there is no object to leave.
  if (!entered) return;
  cursor.integerArray("coins", money.coins);
  readValuables(cursor, "gems", money.gems);
  readValuables(cursor, "jewels", money.jewels);
  cursor.leave();
}

void writeMoney(json::Writer& out, const MoneyData& money) {
  out.openObject("money");
  if (std::any_of(money.coins.begin(), money.coins.end(), [](int32_t coin) { return coin != 0; })) {
    out.intList("coins", money.coins);
  }
  writeValuables(out, "gems", money.gems);
  writeValuables(out, "jewels", money.jewels);
  out.closeObject();
}

}  // namespace morv::events
