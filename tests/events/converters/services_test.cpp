/*
 * Checks the conversion of Shop, Temple, Training Hall and Vault events, the places that offer a
 * party services. Each Case goes through one test body to expectConverted, together with a small
 * art map and item catalog that the expected texts depend on. Helper functions build the long
 * "particular" parts from the few values that vary, and two constants hold the reports of events
 * that lack their keys. The cases also set apart two picture rules: a Shop can give the event a
 * picture, while the other three rename one the event already has.
 */
#include "events/converters/services.h"

#include <gtest/gtest.h>

#include <string>

#include "converter_fixture.h"

namespace morv::events::testing {
namespace {

// The four instantiations below share this fixture, and their prefixes keep case names apart.
// Within one instantiation googletest needs the names returned by caseName to be unique.
class ServiceEvents : public testing::ConverterCases {};

// The body holds no expectations of its own: what differs between services is entirely in the
// Case, so the surroundings passed here must suit all four groups.
TEST_P(ServiceEvents, AreWrittenAsTheTargetEvent) {
  // The catalog holds "Sword" by its bare name but the shield only as "Shield|12", so the Shop
  // cases reach both ways of naming an item. Changing either entry changes the expected "itemID"
  // values. "tent" and "other" map to different files, which shows whether the picture came from
  // "details" or from the event.
  expectConverted(GetParam(), {.art = {{"tent", "camp_Tent.png"}, {"other", "other.png"}},
                               .items = {"Sword", "Shield|12"}});
}

// The members a Shop writes after "forceExit" and "costFactor" are never read.
std::string shopParticular(const std::string& forceExit, const std::string& costFactor,
                           const std::string& inventory) {
  // Starts with the comma that follows the general part and ends with the brace that closes the
  // whole event, so the result is appended directly to general() or generalWith(). The members
  // between "costFactor" and "inventory" are fixed text, since no Shop case may change them. The
  // inventory goes in as it stands: callers pass a complete list, "[]" or one with its own line
  // breaks and indentation.
  return ",\n"
         "   \"particular\":{\n"
         "      \"forceExit\":\"" +
         forceExit +
         "\",\n"
         "      \"costFactor\":\"" +
         costFactor +
         "\",\n"
         "      \"costToID\":\"0\",\n"
         "      \"buybackPercentage\":\"0\",\n"
         "      \"buyItemsSoldOnly\":\"false\",\n"
         "      \"sellPrice\":\"0\",\n"
         "      \"canID\":\"false\",\n"
         "      \"canAppraiseGems\":\"false\",\n"
         "      \"canAppraiseJewels\":\"false\",\n"
         "      \"inventory\":" +
         inventory +
         "\n"
         "   }\n"
         "}";
}

// The reports of a Shop whose "details" has none of these three keys, in the order they are
// expected. It also serves the case with items alone, because an "items" list neither adds a
// report nor stops one. A case that gives some of the keys has to spell out what remains, as the
// last Shop case does with "picture".
const std::string kShopReports =
    missing("force_backup_one_step", 3) + missing("cost_modifier", 3) + missing("picture", 3);

// Inventory keys come from the position in the list, starting at 1, not from the item's id: the
// shield with id 12 gets key 2. "Sword" is found by name, so its id 1 is dropped, while the shield
// becomes "Shield|12". The other item members are fixed, with quantity and charges 1. The exit
// flag is true for "yes", "x" and "true", and false for "0", "false" and the empty text. An
// unknown cost factor such as "normal" becomes "Free" without a report. The fifth Case member,
// given for the empty picture, holds the message about the unmapped graphic.
INSTANTIATE_TEST_SUITE_P(
    Shops, ServiceEvents,
    ::testing::Values(
        // Only the items: the other keys are reported, the items are not, and the items the catalog
        // does not hold by name alone are named with their id.
        Case{"ShopWithOnlyItems",
             event("Shop", R"("items":[{"name":"Sword","id":"1"},{"name":"Shield","id":"12"}])"),
             general("Shop") + shopParticular("false", "Free", R"([
         {
            "key":"1",
            "itemID":"Sword",
            "ready":"0",
            "quantity":"1",
            "identified":"0",
            "charges":"1",
            "cursed":"0",
            "paid":"0"
         },
         {
            "key":"2",
            "itemID":"Shield|12",
            "ready":"0",
            "quantity":"1",
            "identified":"0",
            "charges":"1",
            "cursed":"0",
            "paid":"0"
         }
      ])"),
             kShopReports},
        Case{"ShopWithoutKeys", event("Shop", ""), general("Shop") + shopParticular("false", "Free", "[]"),
             kShopReports},
        // Members named as the written ones do not reach the record: every Shop writes those defaults.
        Case{"ShopDefaultsAreNeverRead",
             event("Shop",
                   R"("force_backup_one_step":"yes","cost_modifier":"Mult 1.5","costToID":"9",)"
                   R"("buybackPercentage":"50","buyItemsSoldOnly":"true","sellPrice":"7","canID":"true",)"
                   R"("canAppraiseGems":"true","canAppraiseJewels":"true","picture":"tent")",
                   R"("picture":"other")"),
             generalWith("Shop", picture1("camp_Tent.png")) + shopParticular("true", "Mult 1.5", "[]"), ""},
        // The cost factor matches in its letter case only.
        Case{"ShopCostFactorInAnotherCase",
             event("Shop", R"("force_backup_one_step":"false","cost_modifier":"normal","picture":"tent")"),
             generalWith("Shop", picture1("camp_Tent.png")) + shopParticular("false", "Free", "[]"), ""},
        Case{"ShopCostFactorNormal",
             event("Shop", R"("force_backup_one_step":"0","cost_modifier":"Normal","picture":"tent")"),
             generalWith("Shop", picture1("camp_Tent.png")) + shopParticular("false", "Normal", "[]"), ""},
        Case{"ShopCostFactorLast",
             event("Shop", R"("force_backup_one_step":"","cost_modifier":"Mult 100","picture":"tent")"),
             generalWith("Shop", picture1("camp_Tent.png")) + shopParticular("false", "Mult 100", "[]"), ""},
        // A Shop's picture gives the event a small picture even when it names none.
        Case{"ShopWithAnEmptyPicture",
             event("Shop", R"("force_backup_one_step":"x","cost_modifier":"Div 100","picture":"")"),
             generalWith("Shop", picture1("")) + shopParticular("true", "Div 100", "[]"), "",
             "Unable to map graphic for picture ''\n"},
        // Without "picture" in "details" the event's own picture stays.
        Case{
            "ShopKeepsTheEventsPicture",
            event("Shop", R"("force_backup_one_step":"true","cost_modifier":"Free")", R"("picture":"other")"),
            generalWith("Shop", picture1("other.png")) + shopParticular("true", "Free", "[]"),
            missing("picture", 3)}),
    caseName);

// A Temple's "particular" up to its spell list, with the settings the cases vary.
std::string templeParticular(const std::string& flags, const std::string& costFactor,
                             const std::string& levels, const std::string& useLimits,
                             const std::string& spellList) {
  // The arguments come in two forms. The flags and levels are whole member lines, each with its
  // indentation, trailing comma and line break, because they are placed between other members
  // without anything added. The cost factor, the limit flag and the spell list are bare values
  // that get their names and quotes or brackets around them here or from the caller. A line passed
  // without its comma would make the expected text differ from the written event.
  return ",\n"
         "   \"particular\":{\n" +
         flags + "      \"costFactor\":\"" + costFactor + "\",\n" + levels +
         "      \"spellbook\":{\n"
         "         \"useLimits\":\"" +
         useLimits +
         "\",\n"
         "         \"spellList\":" +
         spellList +
         "\n"
         "      }\n"
         "   }\n"
         "}";
}

// Ten reports for a Temple that lacks its keys, in reading order. The donation trigger stands on
// both sides of "chain_event_donations" because it is read once for "donationTrigger" and once
// more for "totalDonation", so removing the second entry as a duplicate would break the cases that
// use this. Cases that do give "picture" cannot use the constant and list the first nine reports
// themselves.
const std::string kTempleReports =
    missing("force_backup_one_step", 3) + missing("allow_donations", 3) + missing("cost_modifier", 3) +
    missing("highest_spell_level_offered", 3) + missing("chain_event_donation_trigger_platinum", 3) +
    missing("chain_event_donations", 3) + missing("chain_event_donation_trigger_platinum", 3) +
    missing("text_1", 3) + missing("text_2", 3) + missing("picture", 3);

// The donation chain 4000000000 is held to 2147483647, the largest signed 32-bit value. In the
// first spell list "Cure" takes level 1 and selected 1 from "Bless", and the third element takes
// the name "Cure" and memorized 3 but keeps its own level 4 and selected 0. The use of limits
// depends on what is absent: without a spellbook it is true, with a spellbook that lacks
// "useLimits" it is false. The highest level falls back to 7. The first case names a picture yet
// expects none, as its event has no picture to rename.
INSTANTIATE_TEST_SUITE_P(
    Temples, ServiceEvents,
    ::testing::Values(
        // Every key. A list element takes what it lacks from the element before it; the donation
        // trigger is also the total.
        Case{
            "TempleWithEveryKey",
            event(
                "Temple",
                R"("force_backup_one_step":"false","allow_donations":"yes","cost_modifier":"Div 2",)"
                R"("highest_spell_level_offered":"5","chain_event_donation_trigger_platinum":"500",)"
                R"("chain_event_donations":"4000000000","text_1":"Welcome","text_2":"Farewell","picture":"tent",)"
                R"("spellbook":{"useLimits":"true","spellList":[)"
                R"({"name":"Bless","memorized":"2","level":"1","selected":"1"},)"
                R"({"name":"Cure","memorized":"3"},{"level":"4","selected":"0"}]})"),
            generalWith("Temple",
                        ",\n"
                        "      \"text\":\"Welcome\",\n"
                        "      \"text2\":\"Farewell\"") +
                templeParticular("      \"forceExit\":\"false\",\n"
                                 "      \"allowDonations\":\"true\",\n",
                                 "Div 2",
                                 "      \"maxLevel\":\"5\",\n"
                                 "      \"donationTrigger\":\"500\",\n"
                                 "      \"donationChain\":\"2147483647\",\n"
                                 "      \"totalDonation\":\"500\",\n",
                                 "true", R"([
            {"name":"Bless","memorized":"2","level":"1","selected":"1"},
            {"name":"Cure","memorized":"3","level":"1","selected":"1"},
            {"name":"Cure","memorized":"3","level":"4","selected":"0"}
         ])"),
            ""},
        // Absent flags and cost factor read as 0, not as the Temple's defaults; the spellbook keeps
        // its defaults and is not reported; the doubled key is reported twice.
        Case{"TempleWithoutKeys", event("Temple", ""),
             general("Temple") + templeParticular("      \"forceExit\":\"false\",\n"
                                                  "      \"allowDonations\":\"false\",\n",
                                                  "Free",
                                                  "      \"maxLevel\":\"7\",\n"
                                                  "      \"donationTrigger\":\"0\",\n"
                                                  "      \"donationChain\":\"0\",\n"
                                                  "      \"totalDonation\":\"0\",\n",
                                                  "true", "[]"),
             kTempleReports},
        // A spellbook without "useLimits" does not use limits, and nothing in it is reported; the
        // first element's missing numbers are 0.
        Case{"TempleSpellbookWithoutLimits",
             event("Temple", R"("spellbook":{"spellList":[{"name":"Bless"},{"memorized":"2"}]})",
                   R"("picture":"other")"),
             generalWith("Temple", picture1("other.png")) +
                 templeParticular("      \"forceExit\":\"false\",\n"
                                  "      \"allowDonations\":\"false\",\n",
                                  "Free",
                                  "      \"maxLevel\":\"7\",\n"
                                  "      \"donationTrigger\":\"0\",\n"
                                  "      \"donationChain\":\"0\",\n"
                                  "      \"totalDonation\":\"0\",\n",
                                  "false", R"([
            {"name":"Bless","memorized":"0","level":"0","selected":"0"},
            {"name":"Bless","memorized":"2","level":"0","selected":"0"}
         ])"),
             kTempleReports},
        // "picture" in "details" renames the event's picture and gives none to an event without one.
        Case{"TemplePictureRenamesTheEventsPicture",
             event("Temple", R"("picture":"tent","spellbook":{"useLimits":"1"})", R"("picture":"other")"),
             generalWith("Temple", picture1("camp_Tent.png")) +
                 templeParticular("      \"forceExit\":\"false\",\n"
                                  "      \"allowDonations\":\"false\",\n",
                                  "Free",
                                  "      \"maxLevel\":\"7\",\n"
                                  "      \"donationTrigger\":\"0\",\n"
                                  "      \"donationChain\":\"0\",\n"
                                  "      \"totalDonation\":\"0\",\n",
                                  "true", "[]"),
             missing("force_backup_one_step", 3) + missing("allow_donations", 3) +
                 missing("cost_modifier", 3) + missing("highest_spell_level_offered", 3) +
                 missing("chain_event_donation_trigger_platinum", 3) + missing("chain_event_donations", 3) +
                 missing("chain_event_donation_trigger_platinum", 3) + missing("text_1", 3) +
                 missing("text_2", 3)},
        Case{"TemplePictureWithoutTheEventsPicture", event("Temple", R"("picture":"tent","spellbook":{})"),
             general("Temple") + templeParticular("      \"forceExit\":\"false\",\n"
                                                  "      \"allowDonations\":\"false\",\n",
                                                  "Free",
                                                  "      \"maxLevel\":\"7\",\n"
                                                  "      \"donationTrigger\":\"0\",\n"
                                                  "      \"donationChain\":\"0\",\n"
                                                  "      \"totalDonation\":\"0\",\n",
                                                  "false", "[]"),
             missing("force_backup_one_step", 3) + missing("allow_donations", 3) +
                 missing("cost_modifier", 3) + missing("highest_spell_level_offered", 3) +
                 missing("chain_event_donation_trigger_platinum", 3) + missing("chain_event_donations", 3) +
                 missing("chain_event_donation_trigger_platinum", 3) + missing("text_1", 3) +
                 missing("text_2", 3)}),
    caseName);

// Builds the part of a Training Hall that follows the general part. The flag and the cost are bare
// values quoted here, while the class list must arrive as a complete list, since it is written
// without quotes.
std::string trainingParticular(const std::string& forceExit, const std::string& cost,
                               const std::string& baseclasses) {
  // The leading comma continues the object that general() left open, and the last brace closes it.
  // A caller that adds either one itself would no longer match.
  return ",\n"
         "   \"particular\":{\n"
         "      \"forceExit\":\"" +
         forceExit +
         "\",\n"
         "      \"cost\":\"" +
         cost +
         "\",\n"
         "      \"baseclasses\":" +
         baseclasses +
         "\n"
         "   }\n"
         "}";
}

// Classes are written in a fixed order, cleric to thief, whatever the order of the source keys:
// the first case lists them from thief to cleric and expects the same order as the others. Each
// class that trains gets the levels 0 to 999, which no source key sets. An absent class key is
// reported and does not train, but an empty one such as "train_paladin" is silent, so the second
// case reports just ranger and thief among the classes. The text in "details" replaces the event's
// own, "Train here" over "event text", and the expected reports place "picture" between "text" and
// the class keys.
INSTANTIATE_TEST_SUITE_P(
    TrainingHalls, ServiceEvents,
    ::testing::Values(
        Case{"TrainingHallTrainsEveryClass",
             event("Training Hall",
                   R"("force_backup_one_step":"yes","cost":"250","text":"Train here","picture":"tent",)"
                   R"("train_thief":"true","train_ranger":"1","train_paladin":"yes","train_mage":"no",)"
                   R"("train_fighter":"true","train_cleric":"true")",
                   R"("picture":"other","text":"event text")"),
             generalWith("Training Hall", picture1("camp_Tent.png") + textMember("Train here")) +
                 trainingParticular("true", "250", R"([
         {"id":"cleric","minLevel":"0","maxLevel":"999","whatever":""},
         {"id":"fighter","minLevel":"0","maxLevel":"999","whatever":""},
         {"id":"mage","minLevel":"0","maxLevel":"999","whatever":""},
         {"id":"paladin","minLevel":"0","maxLevel":"999","whatever":""},
         {"id":"ranger","minLevel":"0","maxLevel":"999","whatever":""},
         {"id":"thief","minLevel":"0","maxLevel":"999","whatever":""}
      ])"),
             ""},
        // Lenient flags: "no" trains, "0", "false" and the empty text do not; the event keeps its own
        // text; a picture only renames one the event has.
        Case{"TrainingHallFlags",
             event("Training Hall",
                   R"("picture":"tent","train_cleric":"0","train_fighter":"false","train_mage":"no",)"
                   R"("train_paladin":"")",
                   R"("text":"event text")"),
             generalWith("Training Hall", textMember("event text")) + trainingParticular("false", "0", R"([
         {"id":"mage","minLevel":"0","maxLevel":"999","whatever":""}
      ])"),
             missing("force_backup_one_step", 3) + missing("cost", 3) + missing("text", 3) +
                 missing("train_ranger", 3) + missing("train_thief", 3)},
        Case{"TrainingHallWithoutKeys", event("Training Hall", ""),
             general("Training Hall") + trainingParticular("false", "0", "[]"),
             missing("force_backup_one_step", 3) + missing("cost", 3) + missing("text", 3) +
                 missing("picture", 3) + missing("train_cleric", 3) + missing("train_fighter", 3) +
                 missing("train_mage", 3) + missing("train_paladin", 3) + missing("train_ranger", 3) +
                 missing("train_thief", 3)}),
    caseName);

// The flag is written as "forceBackup" here, not "forceExit" as for the other services, and
// follows the same lenient reading: "on" gives true, an absent key gives false and a report. The
// vault's id stays 0 even when the source says 3, and giving or leaving it out causes no report.
// In the second case "picture" is present, so it is not reported, yet the event has none to rename
// and no picture is written.
INSTANTIATE_TEST_SUITE_P(
    Vaults, ServiceEvents,
    ::testing::Values(
        // The vault's id is never read.
        Case{"VaultWithEveryKey",
             event("Vault",
                   R"("force_backup_one_step":"on","text":"Your vault","picture":"tent","vaultID":"3")",
                   R"("picture":"other")"),
             generalWith("Vault", picture1("camp_Tent.png") + textMember("Your vault")) + R"(,
   "particular":{
      "forceBackup":"true",
      "vaultID":"0"
   }
})",
             ""},
        Case{"VaultPictureWithoutTheEventsPicture", event("Vault", R"("picture":"tent")"),
             general("Vault") + R"(,
   "particular":{
      "forceBackup":"false",
      "vaultID":"0"
   }
})",
             missing("force_backup_one_step", 3) + missing("text", 3)}),
    caseName);

}  // namespace
}  // namespace morv::events::testing
