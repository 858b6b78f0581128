/*
 * Converts the shop, temple, training hall and vault events: read copies the source members into
 * the struct, and writeParticular prints the struct in the target's order. Fields that read does
 * not set are printed with the value they already hold. The temple adds a nested spellbook, read
 * last because that makes the cursor quiet, and the training hall turns a row of flags into a list
 * of classes. Shop and temple also note the items, spells and events they refer to.
 */
#include "events/converters/services.h"

#include <array>
#include <string_view>

#include "events/names.h"
#include "events/picture.h"

namespace morv::events {

namespace {

// The classes a training hall can train, each behind its own flag in the source.
struct TrainedClass {
  // The key is the flag looked up in the source, the id is what the output calls the class. The
  // order of the table is the order of the written list.
  std::string_view key;
  std::string_view id;
};

constexpr std::array<TrainedClass, 6> kTrainedClasses = {{
    {"train_cleric", "cleric"},
    {"train_fighter", "fighter"},
    {"train_mage", "mage"},
    {"train_paladin", "paladin"},
    {"train_ranger", "ranger"},
    {"train_thief", "thief"},
}};

// No level range is read, so each trained class gets minLevel 0 and this as its maxLevel.
constexpr int32_t kTrainedUpToLevel = 999;

// Quiet throughout. Without "spellbook" the book keeps its defaults. A list element without one of
// its members takes that member from the element before it.
void readSpellbook(json::Cursor& details, TempleSpellbook& spellbook) {
  // Comes before the test for "spellbook" so that a source without one is not reported.
  details.setQuiet();
  if (!details.enterObject("spellbook")) return;
  spellbook.useLimits = details.lenientFlag("useLimits");
  // Declared outside the walk on purpose, as this is what carries values over: after an element
  // with level 3, one that gives only a name is stored with level 3 too. Moving it into the lambda
  // would give such an element the defaults instead.
  SpellbookEntry entry;
  details.walkArray("spellList", [&](json::Cursor& element) {
    element.textIfPresent("name", entry.name);
    element.integerIfPresent("memorized", entry.memorized);
    element.integerIfPresent("level", entry.level);
    element.integerIfPresent("selected", entry.selected);
    // Stores a copy, so overwriting entry for the next element does not touch those already in the
    // list.
    spellbook.spellList.push_back(entry);
  });
  details.leave();
}

}  // namespace

void ShopEvent::read(Context& context, json::Cursor& details) {
  forceExit = details.lenientFlag("force_backup_one_step");
  details.enumerationOrZero("cost_modifier", names::kCostFactor, costFactor);
  // The picture kinds are narrowed only when a picture is named; otherwise they keep their
  // default.
  if (details.textIfPresent("picture", header.picture1.fileName)) header.picture1.kinds = kSmallPicKinds;
  readItemList(context, details, "items", inventory);
}

// Of these members read sets only forceExit, costFactor and inventory. The others go out with the
// values the struct starts with.
void ShopEvent::writeParticular(json::Writer& out) const {
  out.truth("forceExit", forceExit);
  out.enumeration("costFactor", costFactor, names::kCostFactor);
  out.int32("costToID", costToID);
  out.int32("buybackPercentage", buybackPercentage);
  out.truth("buyItemsSoldOnly", buyItemsSoldOnly);
  out.int32("sellPrice", sellPrice);
  out.truth("canID", canID);
  out.truth("canAppraiseGems", canAppraiseGems);
  out.truth("canAppraiseJewels", canAppraiseJewels);
  writeItemList(out, "inventory", inventory);
}

void TempleEvent::read(json::Cursor& details) {
  forceExit = details.lenientFlag("force_backup_one_step");
  allowDonations = details.lenientFlag("allow_donations");
  details.enumerationOrZero("cost_modifier", names::kCostFactor, costFactor);
  details.integerIfPresent("highest_spell_level_offered", maxLevel);
  // Read again below for totalDonation: a trigger of 500 makes both fields 500.
  details.integerIfPresent("chain_event_donation_trigger_platinum", donationTrigger);
  details.integerIfPresent("chain_event_donations", donationChain);
  // The source has no total of its own: the trigger amount stands for it.
  details.integerIfPresent("chain_event_donation_trigger_platinum", totalDonation);
  details.textIfPresent("text_1", header.text);
  details.textIfPresent("text_2", header.text2);
  details.textIfPresent("picture", header.picture1.fileName);
  // Kept last because it quiets the cursor; placed earlier, it would silence reports of absent
  // keys for the members after it.
  readSpellbook(details, spellbook);
}

void TempleEvent::writeParticular(json::Writer& out) const {
  out.truth("forceExit", forceExit);
  out.truth("allowDonations", allowDonations);
  out.enumeration("costFactor", costFactor, names::kCostFactor);
  out.int32("maxLevel", maxLevel);
  out.int32("donationTrigger", donationTrigger);
  out.uint32("donationChain", donationChain);
  out.int32("totalDonation", totalDonation);
  // The spellbook is written in any case; without one in the source it holds the defaults.
  out.openObject("spellbook");
  out.truth("useLimits", spellbook.useLimits);
  out.openArray("spellList");
  for (const SpellbookEntry& entry : spellbook.spellList) {
    out.compactElement([&] {
      out.text("name", entry.name);
      out.int32("memorized", entry.memorized);
      out.int32("level", entry.level);
      out.int32("selected", entry.selected);
    });
  }
  out.closeArray();
  out.closeObject();
}

void TrainingHallEvent::read(json::Cursor& details) {
  // The loop below only appends, so entries already in the list would otherwise be written beside
  // the flagged classes. With no flag set the list stays empty.
  baseclasses.clear();
  forceExit = details.lenientFlag("force_backup_one_step");
  details.integerIfPresent("cost", cost);
  details.textIfPresent("text", header.text);
  details.textIfPresent("picture", header.picture1.fileName);
  for (const TrainedClass& trained : kTrainedClasses) {
    if (details.lenientFlag(trained.key) != 0) {
      // A set "train_mage" adds the id "mage" with levels 0 to 999 and an empty "whatever".
      baseclasses.push_back({std::string(trained.id), 0, kTrainedUpToLevel, {}});
    }
  }
}

void TrainingHallEvent::writeParticular(json::Writer& out) const {
  out.truth("forceExit", forceExit);
  out.int32("cost", cost);
  out.openArray("baseclasses");
  for (const BaseclassEntry& entry : baseclasses) {
    out.compactElement([&] {
      out.text("id", entry.id);
      out.int32("minLevel", entry.minLevel);
      out.int32("maxLevel", entry.maxLevel);
      out.text("whatever", entry.whatever);
    });
  }
  out.closeArray();
}

void VaultEvent::read(json::Cursor& details) {
  forceBackup = details.lenientFlag("force_backup_one_step");
  details.textIfPresent("text", header.text);
  details.textIfPresent("picture", header.picture1.fileName);
}

void VaultEvent::writeParticular(json::Writer& out) const {
  out.truth("forceBackup", forceBackup);
  // No source member is read for the vault's number, so this is the value the struct already
  // holds.
  out.uint8("vaultID", vaultID);
}

void ShopEvent::references(ReferenceNotes& notes) const {
  notes.items("items", inventory);
}

void TempleEvent::references(ReferenceNotes& notes) const {
  // Noted even when donations are not allowed, since the writer writes the chain in that case too.
  notes.chain("chain_event_donations", donationChain);
  // All spells are noted under the one key "spellbook", so the spell's name is what tells the
  // notes apart.
  for (const SpellbookEntry& entry : spellbook.spellList) notes.spell("spellbook", entry.name);
}

}  // namespace morv::events
