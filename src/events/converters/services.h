// The services a party can buy: Shop, Temple, Training Hall and Vault. The writers also serve the
// buildings of a small town, written from records that were never read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/context.h"
#include "events/converter.h"
#include "events/event_header.h"
#include "events/item_list.h"
#include "events/references.h"
#include "json/cursor.h"
#include "json/writer.h"

namespace morv::events {

// A small town writes its shop straight from these defaults without calling read, so changing a
// default here also changes every town's shop. The same holds for the temple, training hall and
// vault below.
struct ShopEvent {
  EventHeader header;
  int32_t forceExit = 0;
  int32_t costFactor = 0;  // names::kCostFactor
  int32_t costToID = 0;
  int32_t buybackPercentage = 0;
  int32_t buyItemsSoldOnly = 0;
  int32_t sellPrice = 0;
  int32_t canID = 0;
  int32_t canAppraiseGems = 0;
  int32_t canAppraiseJewels = 0;
  ItemList inventory;

  void read(Context& context, json::Cursor& details);
  void writeParticular(json::Writer& out) const;
  void references(ReferenceNotes& notes) const;
};

struct SpellbookEntry {
  std::string name;
  int32_t memorized = 0;
  int32_t level = 0;
  int32_t selected = 0;
};

struct TempleSpellbook {
  int32_t useLimits = 1;
  std::vector<SpellbookEntry> spellList;
};

// A position in names::kCostFactor given as a plain number, where the tale orders are looked up
// with names::indexOf: if that table is reordered, this number must follow by hand.
inline constexpr int32_t kCostFactorNormal = 10;

struct TempleEvent {
  EventHeader header;
  // A temple that is never read starts with this flag set, unlike the shop and the training hall,
  // whose forceExit starts at 0.
  int32_t forceExit = 1;
  int32_t allowDonations = 1;
  int32_t costFactor = kCostFactorNormal;  // names::kCostFactor
  int32_t maxLevel = 7;
  int32_t donationTrigger = 0;
  int32_t totalDonation = 0;
  uint32_t donationChain = 0;
  TempleSpellbook spellbook;

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
  void references(ReferenceNotes& notes) const;
};

struct BaseclassEntry {
  std::string id;
  int32_t minLevel = 0;
  int32_t maxLevel = 0;
  std::string whatever;
};

// The hall of a small town reaches its writer with cost 0 and an empty baseclasses list; the
// town's own training flags are not carried into it.
struct TrainingHallEvent {
  EventHeader header;
  int32_t forceExit = 0;
  int32_t cost = 0;
  std::vector<BaseclassEntry> baseclasses;

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
};

struct VaultEvent {
  EventHeader header;
  int32_t forceBackup = 0;
  uint8_t vaultID = 0;

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
};

}  // namespace morv::events
