#include "events/converters/towns.h"

#include <gtest/gtest.h>

#include <string>

#include "converter_fixture.h"

namespace morv::events::testing {
namespace {

const testing::LevelSetup kLevel{.art = {{"tent", "camp_Tent.png"}, {"other", "other.png"}}};

class TownEvents : public testing::ConverterCases {};

TEST_P(TownEvents, AreWrittenAsTheTargetEvents) {
  expectConverted(GetParam(), kLevel);
}

// A Tavern's "particular" with nothing read but its tale order, tales and drinks.
std::string tavernParticular(const std::string& taleOrder, const std::string& tales,
                             const std::string& drinks) {
  return ",\n"
         "   \"particular\":{\n"
         "      \"forceExit\":\"false\",\n"
         "      \"inflation\":\"0\",\n"
         "      \"barkeep\":\"0\",\n"
         "      \"allowFights\":\"false\",\n"
         "      \"allowDrinks\":\"false\",\n"
         "      \"fightChain\":\"0\",\n"
         "      \"drinkChain\":\"0\",\n"
         "      \"drinkPointTrigger\":\"0\",\n"
         "      \"taleOrder\":\"" +
         taleOrder +
         "\",\n"
         "      \"eachTaleOnlyOnce\":\"false\",\n"
         "      \"tales\":" +
         tales +
         ",\n"
         "      \"drinks\":" +
         drinks +
         "\n"
         "   }\n"
         "}";
}

const std::string kTavernSettingsReports = missing("force_backup_one_step", 3) + missing("allow_fights", 3) +
                                           missing("allow_drinks", 3) + missing("chain_event_fight", 3) +
                                           missing("chain_event_drunk", 3) +
                                           missing("chain_event_drunk_trigger_points", 3);

INSTANTIATE_TEST_SUITE_P(
    Taverns, TownEvents,
    ::testing::Values(
        // Every key; "inflation" and "barkeep" are never read. An empty tale leaves its slot empty; a
        // drink without points has those of the drink before it; points without a name are no drink.
        Case{"TavernWithEveryKey",
             event(
                 "Tavern",
                 R"("force_backup_one_step":"1","allow_fights":"true","allow_drinks":"no",)"
                 R"("chain_event_fight":"5","chain_event_drunk":"6","chain_event_drunk_trigger_points":"30",)"
                 R"("tale_order":"in order","picture":"tent","text":"Ale!","inflation":"5","barkeep":"3",)"
                 R"("tale_3":"A dragon","tale_2":"","tale_20":"The end","drink_1_name":"Ale",)"
                 R"("drink_1_points":"4","drink_2_name":"Mead","drink_3_points":"8","drink_5_name":"Wine",)"
                 R"("drink_5_points":"9")",
                 R"("picture":"other")"),
             generalWith("Tavern", picture1("camp_Tent.png") + textMember("Ale!")) + R"(,
   "particular":{
      "forceExit":"true",
      "inflation":"0",
      "barkeep":"0",
      "allowFights":"true",
      "allowDrinks":"true",
      "fightChain":"5",
      "drinkChain":"6",
      "drinkPointTrigger":"30",
      "taleOrder":"In Order",
      "eachTaleOnlyOnce":"false",
      "tales":[
         {"index":"2","count":"0","text":"A dragon"},
         {"index":"19","count":"0","text":"The end"}
      ],
      "drinks":[
         {"index":"0","points":"4","name":"Ale"},
         {"index":"1","points":"4","name":"Mead"},
         {"index":"4","points":"9","name":"Wine"}
      ]
   }
})",
             ""},
        // The first drink without points has 0; the event keeps its own text and a picture only
        // renames one the event has.
        Case{"TavernFirstDrinkWithoutPoints",
             event("Tavern", R"("tale_order":"Random","picture":"tent","drink_2_name":"Water")",
                   R"("text":"Inn")"),
             generalWith("Tavern", textMember("Inn")) + tavernParticular("Random", "[]", R"([
         {"index":"1","points":"0","name":"Water"}
      ])"),
             kTavernSettingsReports + missing("text", 3)},
        Case{"TavernWithOnlyTale3", event("Tavern", R"("tale_3":"Old news")"),
             general("Tavern") + tavernParticular("Random", R"([
         {"index":"2","count":"0","text":"Old news"}
      ])",
                                                  "[]"),
             kTavernSettingsReports + missing("tale_order", 3) + missing("picture", 3) + missing("text", 3)},
        // Tale lists keep the order of their keys' numbers, not of the members.
        Case{"TavernTalesWithOnlyTale3", event("Tavern Tales", R"("tale_3":"Old news")"),
             general("Tavern Tales (Obsolete)") + R"(,
   "particular":{
      "tales":[
         {"index":"0","count":"0","text":"Old news"}
      ]
   }
})",
             ""},
        // An empty tale takes a place in the list but is not written.
        Case{"TavernTalesWithAnEmptyTale",
             event("Tavern Tales", R"("tale_4":"Fourth","tale_1":"First","tale_2":"","tale_21":"none")"),
             general("Tavern Tales (Obsolete)") + R"(,
   "particular":{
      "tales":[
         {"index":"0","count":"0","text":"First"},
         {"index":"2","count":"0","text":"Fourth"}
      ]
   }
})",
             ""},
        Case{"TavernTalesWithoutTales", event("Tavern Tales", ""), general("Tavern Tales (Obsolete)") + R"(,
   "particular":{
      "tales":[]
   }
})",
             ""}),
    caseName);

// Only the exact text "in order" is in order. The level maps no picture.
class TavernTaleOrder : public testing::ConverterCases {};

TEST_P(TavernTaleOrder, IsInOrderOnlyForTheExactText) {
  expectConverted(GetParam());
}

// A Tavern with one tale whose details start with `member` (the "tale_order" member, or empty) and
// that is written with the tale order `written`.
Case taleOrderCase(const char* name, const std::string& member, const std::string& written) {
  return Case{name, event("Tavern", member + R"("picture":"tent","text":"Inn","tale_1":"Hi")"),
              generalWith("Tavern", textMember("Inn")) + tavernParticular(written, R"([
         {"index":"0","count":"0","text":"Hi"}
      ])",
                                                                          "[]"),
              kTavernSettingsReports + (member.empty() ? missing("tale_order", 3) : "")};
}

INSTANTIATE_TEST_SUITE_P(Cases, TavernTaleOrder,
                         ::testing::Values(taleOrderCase("InOrder", R"("tale_order":"in order",)",
                                                         "In Order"),
                                           taleOrderCase("Capitals", R"("tale_order":"In Order",)", "Random"),
                                           taleOrderCase("RandomText", R"("tale_order":"random",)", "Random"),
                                           taleOrderCase("Longer", R"("tale_order":"in order ",)", "Random"),
                                           taleOrderCase("Absent", "", "Random")),
                         caseName);

// The buildings of a town as written from records that were never read.
std::string templeBuilding(int line, int id) {
  return generalWith("Temple", {}, line, id) + R"(,
   "particular":{
      "forceExit":"true",
      "allowDonations":"true",
      "costFactor":"Normal",
      "maxLevel":"7",
      "donationTrigger":"0",
      "donationChain":"0",
      "totalDonation":"0",
      "spellbook":{
         "useLimits":"true",
         "spellList":[]
      }
   }
})";
}

std::string vaultBuilding(int line, int id) {
  return generalWith("Vault", {}, line, id) + R"(,
   "particular":{
      "forceBackup":"false",
      "vaultID":"0"
   }
})";
}

std::string shopBuilding(int line, int id) {
  return generalWith("Shop", {}, line, id) + R"(,
   "particular":{
      "forceExit":"false",
      "costFactor":"Free",
      "costToID":"0",
      "buybackPercentage":"0",
      "buyItemsSoldOnly":"false",
      "sellPrice":"0",
      "canID":"false",
      "canAppraiseGems":"false",
      "canAppraiseJewels":"false",
      "inventory":[]
   }
})";
}

std::string innBuilding(int line, int id) {
  return generalWith("Camp", {}, line, id) + R"(,
   "particular":{
      "forceExit":"false"
   }
})";
}

std::string trainingHallBuilding(int line, int id) {
  return generalWith("Training Hall", {}, line, id) + R"(,
   "particular":{
      "forceExit":"false",
      "cost":"0",
      "baseclasses":[]
   }
})";
}

// Its tale order is the record's own, "In Order".
std::string tavernBuilding(int line, int id, const std::string& tales) {
  return generalWith("Tavern", {}, line, id) + tavernParticular("In Order", tales, "[]");
}

std::string town(int line, int id, const std::string& members, const std::string& chains) {
  return generalWith("Small Town", members, line, id) +
         ",\n"
         "   \"particular\":{\n"
         "      \"chains\":" +
         chains +
         "\n"
         "   }\n"
         "}";
}

// Every key of a town but its buildings; the settings that the buildings never take.
constexpr const char* kTownSettings =
    R"("traininghall_temple_cost_modifier":"3","shop_cost_modifier":"12","can_cleric_train":"true",)"
    R"("can_fighter_train":"true","can_mage_train":"true","can_paladin_train":"true","can_ranger_train":"1",)"
    R"("can_thief_train":"true")";

const std::string kTownSettingsReports =
    missing("traininghall_temple_cost_modifier", 3) + missing("shop_cost_modifier", 3) +
    missing("can_cleric_train", 3) + missing("can_fighter_train", 3) + missing("can_mage_train", 3) +
    missing("can_paladin_train", 3) + missing("can_ranger_train", 3) + missing("can_thief_train", 3);

INSTANTIATE_TEST_SUITE_P(
    SmallTowns, TownEvents,
    ::testing::Values(
        // The buildings take the ids after the level's highest one; "yes" is no flag.
        Case{"TwoBuildingsAfterId40",
             event("Small Town", R"("has_temple":"true","has_vault":"1","has_shop":"yes")", R"("id":40)"),
             templeBuilding(2, 41) + ",\n" + vaultBuilding(2, 42) + ",\n" +
                 town(2, 40, "", R"({"temple":"41","vault":"42"})"),
             missing("has_inn", 3) + missing("has_tavern", 3) + missing("has_traininghall", 3) +
                 missing("text", 3) + missing("tavern_tale", 3) + missing("picture", 3) +
                 kTownSettingsReports},
        // Six buildings in their fixed order, written with their defaults whatever the town's
        // settings say; the town's tale is the tavern's first.
        Case{"AllSixBuildings",
             event("Small Town",
                   std::string(R"("has_inn":"true","has_shop":"true","has_tavern":"1","has_temple":"true",)"
                               R"("has_traininghall":"true","has_vault":"true","text":"A town",)"
                               R"("tavern_tale":"Once upon a time","picture":"tent",)") +
                       kTownSettings,
                   R"("id":7,"picture":"other")"),
             tavernBuilding(2, 8, R"([
         {"index":"0","count":"999","text":"Once upon a time"}
      ])") + ",\n" +
                 templeBuilding(2, 9) + ",\n" + trainingHallBuilding(2, 10) + ",\n" + shopBuilding(2, 11) +
                 ",\n" + innBuilding(2, 12) + ",\n" + vaultBuilding(2, 13) + ",\n" +
                 town(2, 7, picture1("camp_Tent.png") + textMember("A town"),
                      R"({"temple":"9","train":"10","shop":"11","inn":"12","tavern":"8","vault":"13"})"),
             ""},
        // Each town takes its ids when it is converted, after the level's highest id; a tavern with an
        // empty town tale has no tales.
        Case{"TwoTownsInOneLevel",
             event("Small Town",
                   std::string(R"("has_inn":"1","has_shop":"true","has_tavern":"false","has_temple":"0",)"
                               R"("has_traininghall":"","has_vault":"no","text":"East","tavern_tale":"",)"
                               R"("picture":"",)") +
                       kTownSettings,
                   R"("id":3)") +
                 ",\n" +
                 event("Small Town",
                       std::string(R"("has_inn":"0","has_shop":"0","has_tavern":"true","has_temple":"0",)"
                                   R"("has_traininghall":"0","has_vault":"0","text":"West","tavern_tale":"",)"
                                   R"("picture":"",)") +
                           kTownSettings,
                       R"("id":9)"),
             shopBuilding(2, 10) + ",\n" + innBuilding(2, 11) + ",\n" +
                 town(2, 3, textMember("East"), R"({"shop":"10","inn":"11"})") + ",\n" +
                 tavernBuilding(4, 12, "[]") + ",\n" + town(4, 9, textMember("West"), R"({"tavern":"12"})"),
             ""},
        Case{"TownWithoutKeys", event("Small Town", ""), town(2, 0, "", "{}"),
             missing("has_inn", 3) + missing("has_shop", 3) + missing("has_tavern", 3) +
                 missing("has_temple", 3) + missing("has_traininghall", 3) + missing("has_vault", 3) +
                 missing("text", 3) + missing("tavern_tale", 3) + missing("picture", 3) +
                 kTownSettingsReports}),
    caseName);

}  // namespace
}  // namespace morv::events::testing
