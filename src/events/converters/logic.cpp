/*
 * Converts the events that test or change what the party has: special items, taking belongings,
 * utilities, paying and trying. Each record is filled by read and written by writeParticular, with
 * convert running them in that order. Where a value is a word in both formats, the two methods use
 * the same names table, so the record holds only a position or a set of bits. Fields that read
 * does not touch go out with the defaults of the record. Special items and utilities share one
 * writer for their item operations.
 */
#include "events/converters/logic.h"

#include <array>
#include <string>

#include "events/level_state.h"
#include "events/names.h"

namespace morv::events {

namespace {

// The keys count from 0, unlike the buttons and monsters of a fight: "multi_item_0" to
// "multi_item_5".
constexpr int kUtilitiesItemKeys = 6;
// The die of every event that is read, set together with compareToDie.
constexpr int32_t kWhoTriesDieSides = 12;

// What a special item event's key text begins with; the kind itself is not written.
constexpr std::array<names::Word, 3> kSpecialItemKinds = {{
    {"special item", 0},
    {"special key", 1},
    {"special quest", 2},
}};

// The value becomes the index of the item operation, one less than the number in the word:
// "special key 2" is index 1.
constexpr std::array<names::Word, 3> kSpecialKeys = {{
    {"special key 1", 0},
    {"special key 2", 1},
    {"special key 3", 2},
}};

// kCheckUnknown is the fallback for a word that matches nothing, so it must not be a value in
// kWhoTriesChecks.
enum WhoTriesCheck : int32_t { kCheckUnknown, kCheckIntelligence, kCheckAlwaysSucceeds };

constexpr std::array<names::Word, 2> kWhoTriesChecks = {{
    {"compare intelligence", kCheckIntelligence},
    {"always succeed", kCheckAlwaysSucceeds},
}};

}  // namespace

// Writes no array or object around an operation: the same four keys are repeated in the object
// that is already open. Only the order shows which members belong together, so the four calls have
// to stay side by side. An empty list writes nothing.
void writeItemOperations(json::Writer& out, const ItemOperations& operations) {
  for (const ItemOperation& operation : operations) {
    out.uint8("itemtype", operation.itemKind);
    out.int32("itemIndex", operation.index);
    out.uint8("operation", operation.operation);
    out.int32("id", operation.id);
  }
}

void SpecialItemEvent::read(json::Cursor& details) {
  std::string kind;
  std::string action;
  details.textIfPresent("special_item_key_quest", kind);
  details.textIfPresent("text", header.text);
  details.textIfPresent("picture", header.picture1.fileName);
  details.textIfPresent("action", action);
  waitForReturn = 0;
  forceExit = 0;
  // Only the beginning has to match, so "special key 2" passes as a "special key". The result is
  // used for this check alone; a kind that matches nothing is reported and the event is still
  // converted.
  if (names::matchWord(kind, kSpecialItemKinds, names::Match::kPrefix) == nullptr) {
    details.reportValue("cannot determine special item type", "special_item_key_quest", kind);
  }
}

void SpecialItemEvent::writeParticular(json::Writer& out) const {
  out.truth("waitForReturn", waitForReturn);
  out.truth("forceExit", forceExit);
  writeItemOperations(out, operations);
}

void TakePartyItemsEvent::read(Context& context, json::Cursor& details) {
  putItemsInVault = details.lenientFlag("putItemsInVault");
  // The vault matters only when the items go into one. writeParticular tests the same flag, so
  // "whichVault" is never written when it was not looked up.
  if (putItemsInVault != 0) details.integerIfPresent("whichVault", whichVault);
  mustHitReturn = details.lenientFlag("mustHitReturn");
  // Several names can be set at once, each as a bit of one byte. Writing goes through the same
  // table, which has to keep its bits within that byte.
  takeWhat = details.bitSetByte("takeWhat", names::kTakeWhat);
  details.enumerationOrZero("takeFrom", names::kTakeFrom, takeFrom);
  details.enumerationOrZero("moneyType", names::kMoneyType, moneyType);
  details.integerIfPresent("money", money);
  // Money, jewelry, gems and items each have two members: an amount, and a quantity word from
  // names::kQuantity that goes with it.
  details.enumerationOrZero("moneyQuantity", names::kQuantity, moneyQuantity);
  details.integerIfPresent("jewelry", jewelry);
  details.enumerationOrZero("jewelryQuantity", names::kQuantity, jewelryQuantity);
  details.integerIfPresent("gems", gems);
  details.enumerationOrZero("gemsQuantity", names::kQuantity, gemsQuantity);
  details.integerIfPresent("items", items);
  details.enumerationOrZero("itemsQuantity", names::kQuantity, itemsQuantity);
  // Needs the context, which is why this read takes it as its first argument.
  readItemList(context, details, "itemList", itemList);
}

void TakePartyItemsEvent::writeParticular(json::Writer& out) const {
  out.truth("putItemsInVault", putItemsInVault);
  if (putItemsInVault != 0) out.uint8("whichVault", whichVault);
  out.truth("mustHitReturn", mustHitReturn);
  out.bitSet("takeWhat", takeWhat, names::kTakeWhat);
  out.enumeration("takeFrom", takeFrom, names::kTakeFrom);
  out.enumeration("moneyType", moneyType, names::kMoneyType);
  out.int32("money", money);
  out.enumeration("moneyQuantity", moneyQuantity, names::kQuantity);
  out.int32("jewelry", jewelry);
  out.enumeration("jewelryQuantity", jewelryQuantity, names::kQuantity);
  out.int32("gems", gems);
  out.enumeration("gemsQuantity", gemsQuantity, names::kQuantity);
  out.int32("items", items);
  out.enumeration("itemsQuantity", itemsQuantity, names::kQuantity);
  writeItemList(out, "itemList", itemList);
}

// Collects up to six special keys into operations, in the order of their key numbers. Gaps are
// allowed: with only "multi_item_0" and "multi_item_3" present, the list has two entries.
void UtilitiesEvent::read(json::Cursor& details) {
  endPlay = details.lenientFlag("force_game_exit");
  details.enumerationOrZero("multi_item_operand", names::kOperation, operation);
  details.enumerationOrZero("single_item_operand", names::kItemCheck, itemCheck);
  mathAmount = 0;
  for (int n = 0; n < kUtilitiesItemKeys; ++n) {
    details.setQuiet();
    std::string key;
    if (!details.textIfPresent(numberedKey("multi_item_", n), key)) continue;
    const names::Word* special = names::matchWord(key, kSpecialKeys);
    // A word outside kSpecialKeys is reported with its source key and adds no operation; the keys
    // after it are still read.
    if (special == nullptr) {
      details.reportValue("Unknown Special Item", numberedKey("multi_item_", n), key);
      continue;
    }
    // Only the kind and the index are given; the other members keep the defaults of ItemOperation.
    operations.push_back({.itemKind = kSpecialKeyItemKind, .index = special->value});
  }
}

void UtilitiesEvent::writeParticular(json::Writer& out) const {
  out.truth("endPlay", endPlay);
  out.enumeration("operation", operation, names::kOperation);
  out.enumeration("itemCheck", itemCheck, names::kItemCheck);
  out.uint16("mathAmount", mathAmount);
  // The item types and indexes of the calculation and its result are not read, so these four
  // members carry the defaults of the record.
  out.bitSet("mathItemType", mathItemType, names::kItemKind);
  out.int32("mathItemIndex", mathItemIndex);
  out.bitSet("resultItemType", resultItemType, names::kItemKind);
  out.int32("resultItemIndex", resultItemIndex);
  writeItemOperations(out, operations);
}

// Both teleports read the same destination; only their execute members differ.
void WhoPaysEvent::read(Context& context, json::Cursor& details) {
  // Stored as the negative: 0 here is written as "possible" true.
  impossible = 0;
  // The price is a single amount and goes into platinum; gems and jewels are not read. Its
  // currency is the "moneyType" read at the end.
  details.integerIfPresent("success_amount", platinum);
  details.integerIfPresent("success_event", successChain);
  details.enumerationOrZero("success_action", names::kOutcomeAction, successAction);
  readTransfer(context, details, successTeleport, "teleport_dest_event_execute");
  details.integerIfPresent("fail_event", failChain);
  details.enumerationOrZero("failAction", names::kOutcomeAction, failAction);
  readTransfer(context, details, failTeleport, "dest_event_execute");
  details.enumerationOrZero("moneyType", names::kMoneyType, moneyType);
}

void WhoPaysEvent::writeParticular(json::Writer& out) const {
  out.truth("possible", impossible == 0);
  out.int32("gems", gems);
  out.int32("jewels", jewels);
  out.int32("platinum", platinum);
  out.uint32("successChain", successChain);
  out.enumeration("successAction", successAction, names::kOutcomeAction);
  // Both teleports are filled on reading whatever the actions are, so the action decides here
  // whether one is written. The same holds for the failure side below.
  if (successAction == names::kOutcomeTeleport) writeTransfer(out, "successTeleport", successTeleport);
  out.uint32("failChain", failChain);
  out.enumeration("failAction", failAction, names::kOutcomeAction);
  if (failAction == names::kOutcomeTeleport) writeTransfer(out, "failTeleport", failTeleport);
  out.enumeration("moneyType", moneyType, names::kMoneyType);
}

// The transfers are not read: both stay where the party is, in the level being converted.
void WhoTriesEvent::read(Context& context, json::Cursor& details) {
  alwaysSucceeds = 0;
  alwaysFails = 0;
  // "compare intelligence" sets checkInt and "always succeed" sets alwaysSucceeds. With any other
  // word neither is set here, and the message passed to compared says what could not be
  // determined.
  switch (details.compared("check_operation", kWhoTriesChecks, kCheckUnknown,
                           "Cannot determine WHO TRIES operation")) {
    case kCheckIntelligence:
      checkInt = 1;
      break;
    case kCheckAlwaysSucceeds:
      alwaysSucceeds = 1;
      break;
    default:
      break;
  }
  details.integerIfPresent("check_value", strBonus);
  // Every event that is read compares against a die of kWhoTriesDieSides sides; the design has no
  // say in it.
  compareToDie = 1;
  dieSides = kWhoTriesDieSides;
  details.integerIfPresent("num_attempts_allowed", numberOfTries);
  details.enumerationOrZero("success_action", names::kOutcomeAction, successAction);
  details.integerIfPresent("success_event", successChain);
  details.enumerationOrZero("fail_action", names::kOutcomeAction, failAction);
  details.integerIfPresent("fail_event", failChain);
  details.textIfPresent("text", header.text);
  details.textIfPresent("success_text", header.text2);
  details.textIfPresent("fail_text", header.text3);
  successTransfer.level = context.level.currentLevelIndex;
  failTransfer.level = context.level.currentLevelIndex;
}

// Of the many checks written here, read can set only alwaysSucceeds and checkInt; alwaysFails is
// always cleared by it and the others keep their defaults.
void WhoTriesEvent::writeParticular(json::Writer& out) const {
  out.truth("alwaysSucceeds", alwaysSucceeds);
  out.truth("alwaysFails", alwaysFails);
  out.truth("checkStr", checkStr);
  out.truth("checkInt", checkInt);
  out.truth("checkWis", checkWis);
  out.truth("checkDex", checkDex);
  out.truth("cedckCon", cedckCon);
  out.truth("checkCha", checkCha);
  out.truth("checkPP", checkPP);
  out.truth("checkOL", checkOL);
  out.truth("checkFT", checkFT);
  out.truth("checkMS", checkMS);
  out.truth("checkHS", checkHS);
  out.truth("checkHN", checkHN);
  out.truth("checkCW", checkCW);
  out.truth("checkRL", checkRL);
  out.uint8("strBonus", strBonus);
  out.truth("compareToDie", compareToDie);
  out.int32("dieSides", dieSides);
  out.int32("numberOfTries", numberOfTries);
  out.enumeration("successAction", successAction, names::kOutcomeAction);
  out.uint32("successChain", successChain);
  out.enumeration("failAction", failAction, names::kOutcomeAction);
  out.uint32("failChain", failChain);
  // Both transfers are written whatever the actions are, unlike the teleports of WhoPaysEvent, so
  // read has to give each a level.
  writeTransfer(out, "successTransfer", successTransfer);
  writeTransfer(out, "failTransfer", failTransfer);
}

void TakePartyItemsEvent::references(ReferenceNotes& notes) const {
  notes.items("itemList", itemList);
}

// Both teleports lead to the one destination of the "dest_" members.
void WhoPaysEvent::references(ReferenceNotes& notes) const {
  notes.outcomes(successAction, successChain, failAction, failChain, &successTeleport);
}

// Its transfers are not read from the design: they name nothing.
void WhoTriesEvent::references(ReferenceNotes& notes) const {
  // The actions and chains are noted as for WhoPaysEvent; the null pointer takes the place of its
  // destination.
  notes.outcomes(successAction, successChain, failAction, failChain, nullptr);
}

}  // namespace morv::events
