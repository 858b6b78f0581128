// The events that test or change what the party carries or can do: Special Item, Take Party Items,
// Utilities, Who Pays and Who Tries.
#pragma once

#include <cstdint>
#include <vector>

#include "core/context.h"
#include "events/converter.h"
#include "events/event_header.h"
#include "events/item_list.h"
#include "events/references.h"
#include "events/transfer.h"
#include "json/cursor.h"
#include "json/writer.h"

namespace morv::events {

// One item an event works on: its kind, its index among the items of that kind and its id.
struct ItemOperation {
  uint8_t itemKind = 0;
  int32_t index = 0;
  uint8_t operation = 0;
  int32_t id = 0;
};

using ItemOperations = std::vector<ItemOperation>;

// The item kind code of a special key.
inline constexpr uint8_t kSpecialKeyItemKind = 9;

// Writes each operation as the four members "itemtype", "itemIndex", "operation" and "id" straight
// into the object being written, so that several operations repeat the keys.
void writeItemOperations(json::Writer& out, const ItemOperations& operations);

struct SpecialItemEvent {
  EventHeader header;
  int32_t waitForReturn = 0;
  int32_t forceExit = 0;
  ItemOperations operations;

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
};

struct TakePartyItemsEvent {
  EventHeader header;
  int32_t putItemsInVault = 0;
  int32_t mustHitReturn = 0;
  uint8_t whichVault = 0;
  uint8_t takeWhat = 0;   // bits of names::kTakeWhat
  int32_t takeFrom = 0;   // names::kTakeFrom
  int32_t moneyType = 0;  // names::kMoneyType
  int32_t money = 0;
  int32_t jewelry = 0;
  int32_t gems = 0;
  int32_t items = 0;
  int32_t moneyQuantity = 0;    // names::kQuantity
  int32_t jewelryQuantity = 0;  // names::kQuantity
  int32_t gemsQuantity = 0;     // names::kQuantity
  int32_t itemsQuantity = 0;    // names::kQuantity
  ItemList itemList;

  void read(Context& context, json::Cursor& details);
  void writeParticular(json::Writer& out) const;
  void references(ReferenceNotes& notes) const;
};

struct UtilitiesEvent {
  EventHeader header;
  int32_t endPlay = 0;
  int32_t operation = 0;  // names::kOperation
  int32_t itemCheck = 0;  // names::kItemCheck
  uint16_t mathAmount = 0;
  uint8_t mathItemType = 0;    // bits of names::kItemKind
  uint8_t resultItemType = 0;  // bits of names::kItemKind
  int32_t mathItemIndex = 0;
  int32_t resultItemIndex = 0;
  ItemOperations operations;

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
};

struct WhoPaysEvent {
  EventHeader header;
  int32_t impossible = 0;
  int32_t gems = 0;
  int32_t jewels = 0;
  int32_t platinum = 0;
  int32_t successAction = 0;  // names::kOutcomeAction
  int32_t failAction = 0;     // names::kOutcomeAction
  uint32_t successChain = 0;
  uint32_t failChain = 0;
  TransferLocation successTeleport;
  TransferLocation failTeleport;
  int32_t moneyType = 0;  // names::kMoneyType

  void read(Context& context, json::Cursor& details);
  void writeParticular(json::Writer& out) const;
  void references(ReferenceNotes& notes) const;
};

struct WhoTriesEvent {
  EventHeader header;
  int32_t alwaysSucceeds = 0;
  int32_t alwaysFails = 0;
  int32_t checkStr = 0;
  int32_t checkInt = 0;
  int32_t checkWis = 0;
  int32_t checkDex = 0;
  int32_t cedckCon = 0;
  int32_t checkCha = 0;
  int32_t checkPP = 0;
  int32_t checkOL = 0;
  int32_t checkFT = 0;
  int32_t checkMS = 0;
  int32_t checkHS = 0;
  int32_t checkHN = 0;
  int32_t checkCW = 0;
  int32_t checkRL = 0;
  uint8_t strBonus = 0;
  int32_t compareToDie = 0;
  int32_t dieSides = 0;
  int32_t numberOfTries = 0;
  int32_t successAction = 0;  // names::kOutcomeAction
  int32_t failAction = 0;     // names::kOutcomeAction
  uint32_t successChain = 0;
  uint32_t failChain = 0;
  TransferLocation successTransfer;
  TransferLocation failTransfer;

  void read(Context& context, json::Cursor& details);
  void writeParticular(json::Writer& out) const;
  void references(ReferenceNotes& notes) const;
};

}  // namespace morv::events
