/*
 * Reads taverns, tavern tales and small towns from an event's details and writes their output. A
 * small town depends on three steps in order: read sets the building flags and the tale,
 * writeEventsBefore writes one event per flagged building and stores the id it got, and
 * writeParticular turns those ids into the town's chains. The buildings use the same records and
 * writers as events of their own type, but filled with defaults instead of source values. Tavern
 * and Tavern Tales share one tale writer, which numbers tales by their position in the container.
 */
#include "events/converters/towns.h"

#include <span>
#include <string_view>

#include "events/converters/services.h"
#include "events/converters/story.h"
#include "events/level_state.h"
#include "events/names.h"

namespace morv::events {

namespace {

// The one order text that is recognised. Reading falls back to kTaleOrderRandom when it does not
// match, while a town's tavern, which is never read, keeps the record's default of
// kTaleOrderInOrder.
constexpr names::Word kInOrder[] = {{"in order", kTaleOrderInOrder}};

// A tale told in a small town's tavern counts as told a great many times.
constexpr int32_t kTownTaleCount = 999;

// Writes one building of a town from a fresh record: the town's line, the building's type and the
// next free id, which `id` keeps; then opens the element of the next event.
template <typename Record, typename Prepare>
void writeBuilding(Context& context, json::Writer& out, const EventHeader& town, EventType type, uint32_t& id,
                   Prepare&& prepare) {
  Record building;
  building.header.line = town.line;
  building.header.type = type;
  // The level's next id was set above the largest source id before the first event was converted,
  // so a building does not take the id of a source event that comes later in the level.
  building.header.id = context.level.takeEventId();
  id = static_cast<uint32_t>(building.header.id);
  // Runs once the header is filled and before anything is written, so the caller's changes reach
  // the output and could also override the header.
  prepare(building);
  writeEvent(context, out, building);
  // Leaves an element open for whatever follows, the next building or the town itself. The
  // dispatcher compares the writer's depth before and after the conversion and aborts if it
  // differs.
  startNextEvent(out);
}

template <typename Record>
void writeBuilding(Context& context, json::Writer& out, const EventHeader& town, EventType type,
                   uint32_t& id) {
  writeBuilding<Record>(context, out, town, type, id, [](Record&) {});
}

// The tales with a text, each under its position among all the slots.
void writeTales(json::Writer& out, std::span<const TavernTale> tales) {
  out.openArray("tales");
  for (size_t position = 0; position < tales.size(); ++position) {
    const TavernTale& tale = tales[position];
    // An empty slot is skipped but still counts as a position: texts in slots 0 and 2 are written
    // with index 0 and 2. With no texts at all the array is still written, empty.
    if (tale.text.empty()) continue;
    out.compactElement([&] {
      out.int32("index", static_cast<int32_t>(position));
      out.int32("count", tale.count);
      out.text("text", tale.text);
    });
  }
  out.closeArray();
}

}  // namespace

void TavernEvent::read(json::Cursor& details) {
  // No details key supplies these three, so a tavern that is read has them at 0.
  inflation = 0;
  barkeep = 0;
  eachTaleOnlyOnce = 0;
  forceExit = details.lenientFlag("force_backup_one_step");
  allowFights = details.lenientFlag("allow_fights");
  allowDrinks = details.lenientFlag("allow_drinks");
  details.integerIfPresent("chain_event_fight", fightChain);
  details.integerIfPresent("chain_event_drunk", drinkChain);
  details.integerIfPresent("chain_event_drunk_trigger_points", drinkPointTrigger);
  taleOrder = details.compared("tale_order", kInOrder, kTaleOrderRandom);
  details.textIfPresent("picture", header.picture1.fileName);
  details.textIfPresent("text", header.text);
  for (size_t slot = 0; slot < tales.size(); ++slot) {
    details.setQuiet();
    std::string text;
    // Keys count from 1 and slots from 0, so "tale_3" fills tales[2] even when "tale_2" is absent.
    // The gap stays visible in the written index.
    if (details.textIfPresent(numberedKey("tale_", slot + 1), text)) tales[slot] = {std::move(text), 0};
  }
  // One points value serves every drink: a drink without its points key has those of the drink
  // read before it.
  int32_t points = 0;
  for (size_t slot = 0; slot < drinks.size(); ++slot) {
    details.setQuiet();
    std::string name;
    // A drink without a name is skipped before its points key is looked at, so its points are not
    // passed on. If drink_1 has 3 points, drink_2 has 5 but no name, and drink_3 has no points
    // key, drink_3 gets 3.
    if (!details.textIfPresent(numberedKey("drink_", slot + 1, "_name"), name)) continue;
    details.integerIfPresent(numberedKey("drink_", slot + 1, "_points"), points);
    drinks[slot] = {std::move(name), points};
  }
}

void TavernEvent::writeParticular(json::Writer& out) const {
  out.truth("forceExit", forceExit);
  out.int32("inflation", inflation);
  out.int32("barkeep", barkeep);
  out.truth("allowFights", allowFights);
  out.truth("allowDrinks", allowDrinks);
  out.uint32("fightChain", fightChain);
  out.uint32("drinkChain", drinkChain);
  out.int32("drinkPointTrigger", drinkPointTrigger);
  out.enumeration("taleOrder", taleOrder, names::kTaleOrder);
  out.truth("eachTaleOnlyOnce", eachTaleOnlyOnce);
  writeTales(out, tales);
  out.openArray("drinks");
  for (size_t slot = 0; slot < drinks.size(); ++slot) {
    const TavernDrink& drink = drinks[slot];
    if (drink.name.empty()) continue;
    out.compactElement([&] {
      out.int32("index", static_cast<int32_t>(slot));
      out.int32("points", drink.points);
      out.text("name", drink.name);
    });
  }
  out.closeArray();
}

void TavernTalesEvent::read(json::Cursor& details) {
  constexpr int kTaleKeys = 20;
  for (int n = 1; n <= kTaleKeys; ++n) {
    details.setQuiet();
    std::string text;
    // Found tales are appended, so gaps in the source numbering close up: "tale_1" and "tale_4"
    // are written with index 0 and 1, where a Tavern would give 0 and 3. A key present with an
    // empty text still takes a position, which the writer then skips.
    if (details.textIfPresent(numberedKey("tale_", n), text)) tales.push_back({std::move(text), 0});
  }
}

void TavernTalesEvent::writeParticular(json::Writer& out) const {
  writeTales(out, tales);
}

void SmallTownEvent::read(json::Cursor& details) {
  hasInn = details.strictFlag("has_inn");
  hasShop = details.strictFlag("has_shop");
  hasTavern = details.strictFlag("has_tavern");
  hasTemple = details.strictFlag("has_temple");
  hasTrainingHall = details.strictFlag("has_traininghall");
  hasVault = details.strictFlag("has_vault");
  details.textIfPresent("text", header.text);
  details.textIfPresent("tavern_tale", tavernTale);
  details.textIfPresent("picture", header.picture1.fileName);
  // The buildings are written with their own defaults: these settings are looked up, so that a
  // design lacking them hears of it, and go no further.
  details.findMember("traininghall_temple_cost_modifier");
  details.findMember("shop_cost_modifier");
  for (std::string_view key : {"can_cleric_train", "can_fighter_train", "can_mage_train", "can_paladin_train",
                               "can_ranger_train", "can_thief_train"}) {
    details.strictFlag(key);
  }
}

// The order of the blocks decides which id each building gets. If the next free id is 8 and the
// town has a tavern and a shop, the tavern becomes 8 and the shop 9, while the town keeps its
// source id.
void SmallTownEvent::writeEventsBefore(Context& context, json::Writer& out) {
  if (hasTavern != 0) {
    writeBuilding<TavernEvent>(context, out, header, EventType::kTavern, tavern, [&](TavernEvent& building) {
      // The town has a single tale, which goes into the first slot. If its text is empty, the
      // writer skips the slot and the tavern has no tales.
      building.tales[0] = {tavernTale, kTownTaleCount};
    });
  }
  if (hasTemple != 0) writeBuilding<TempleEvent>(context, out, header, EventType::kTemple, temple);
  if (hasTrainingHall != 0)
    writeBuilding<TrainingHallEvent>(context, out, header, EventType::kTrainingHall, train);
  if (hasShop != 0) writeBuilding<ShopEvent>(context, out, header, EventType::kShop, shop);
  if (hasInn != 0) writeBuilding<CampEvent>(context, out, header, EventType::kCamp, inn);
  if (hasVault != 0) writeBuilding<VaultEvent>(context, out, header, EventType::kVault, vault);
  // The town became its buildings' events and its own.
  ++context.outputs.counts.towns;
  // The sum relies on each flag being 0 or 1: a town with an inn and a shop adds 1 + 1 + 1 = 3. A
  // new kind of building must be added here as well as above.
  context.outputs.counts.townEvents +=
      1 + hasTavern + hasTemple + hasTrainingHall + hasShop + hasInn + hasVault;
}

void SmallTownEvent::writeParticular(json::Writer& out) const {
  out.compactObject("chains", [&] {
    // An id of 0 means the building was not written. It can serve as that mark because the level's
    // free ids start at 1 or higher.
    if (temple != 0) out.uint32("temple", temple);
    if (train != 0) out.uint32("train", train);
    if (shop != 0) out.uint32("shop", shop);
    if (inn != 0) out.uint32("inn", inn);
    if (tavern != 0) out.uint32("tavern", tavern);
    if (vault != 0) out.uint32("vault", vault);
  });
}

void TavernEvent::references(ReferenceNotes& notes) const {
  // Chains are noted under the source keys they were read from, not under their output names.
  notes.chain("chain_event_fight", fightChain);
  notes.chain("chain_event_drunk", drinkChain);
}

}  // namespace morv::events
