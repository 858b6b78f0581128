/*
 * Runs Teleporter, Stairs and Transfer Module source events through the shared converter check and
 * expects a "Transfer Module" from each of them. The three types differ in which keys they read
 * for the flag, the texts and the picture, so the sources carry the neighbouring type's keys as
 * decoys with other values. Each type has one case with its keys and one with empty details, which
 * fixes the defaults and the reports in the order they are made. A case holds its source, the
 * expected output and the expected reports, and the fixture does the comparing.
 */
#include "events/converters/transport.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "converter_fixture.h"

namespace morv::events::testing {
namespace {

// The class adds nothing to the fixture; it gives these cases a suite name of their own, which
// TEST_P and INSTANTIATE_TEST_SUITE_P must both use for the cases to run.
class TransportEvents : public testing::ConverterCases {};

// Runs once per case, and the level setup in the body is the same for each, so differences in the
// output come from the event alone.
TEST_P(TransportEvents, AreWrittenAsTransferModules) {
  // The art maps "tent" and nothing else, so "camp_Tent.png" in an expected text shows which of
  // two pictures was used. The level index counts from 0 while the written level counts from 1:
  // with index 3, a destination without "dest_level", or with "0", is written as level "4", and a
  // "dest_level" of "2" stays "2".
  expectConverted(GetParam(), {.art = {{"tent", "camp_Tent.png"}}, .levelIndex = 3});
}

// Apart from "dest_event_execute", absent destination keys are not reported: the level becomes the
// current one, the place [0,0] and the facing "North". A facing of "Left" is also written as
// "North", while "South" and "Unchanged" are kept. The entry point of the Stairs is the 5 of
// "dest_entry", not the 2 of "dest_entry_point", and the member is left out when neither key is
// there. "destroyDrow" and "activateBeforeEntry" have the same values throughout, as no key in
// these sources sets them. Reports are compared in order, so reading the keys in another order
// breaks the cases without keys.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransportEvents,
    ::testing::Values(
        // A Teleporter reads "transfer_on_yes_no" and "text_1", and keeps the event's own picture:
        // it reads no "picture". The flags are lenient ("no" is set).
        Case{
            "TeleporterKeys",
            event("Teleporter",
                  R"("ask_yes_no":"no","transfer_on_yes_no":"true","transfer_on_yes_or_no":"false",)"
                  R"("text_1":"Step in","text_2":"Whoosh","text_ask":"ignored","dest_event_execute":"1",)"
                  R"("dest_level":"2","dest_x":"3","dest_y":"4","dest_facing":"Unchanged","picture":"other")",
                  R"("picture":"tent","text":"old","text2":"old2")"),
            generalWith("Transfer Module", picture1("camp_Tent.png") + ",\n      \"text\":\"Step in\",\n"
                                                                       "      \"text2\":\"Whoosh\"") +
                R"(,
   "particular":{
      "askYesNo":"true",
      "transfer":"true",
      "destroyDrow":"false",
      "activateBeforeEntry":"true",
      "transferLocation":{
         "executeEventAtDestination":"true",
         "level":"2",
         "xy":[3,4],
         "facing":"Unchanged"
      }
   }
})",
            ""},
        // Absent texts empty the event's own; the picture stays.
        Case{"TeleporterWithoutKeys",
             event("Teleporter", "", R"("picture":"tent","text":"old","text2":"old2")"),
             generalWith("Transfer Module", picture1("camp_Tent.png")) + R"(,
   "particular":{
      "askYesNo":"false",
      "transfer":"false",
      "destroyDrow":"false",
      "activateBeforeEntry":"true",
      "transferLocation":{
         "executeEventAtDestination":"false",
         "level":"4",
         "xy":[0,0],
         "facing":"North"
      }
   }
})",
             missing("ask_yes_no", 3) + missing("transfer_on_yes_no", 3) + missing("text_1", 3) +
                 missing("text_2", 3) + missing("dest_event_execute", 3)},
        // Stairs read "transfer_on_yes_or_no" and "text_ask" instead, leave the second text alone,
        // and name their picture in "details".
        Case{
            "StairsKeys",
            event("Stairs",
                  R"("ask_yes_no":"false","transfer_on_yes_no":"true","transfer_on_yes_or_no":"yes",)"
                  R"("text_ask":"Climb?","text_1":"ignored","text_2":"ignored","dest_event_execute":"0",)"
                  R"("dest_entry_point":"2","dest_entry":"5","dest_x":"1","dest_y":"1","dest_facing":"Left",)"
                  R"("picture":"tent")",
                  R"("picture":"other","text2":"kept")"),
            generalWith("Transfer Module", picture1("camp_Tent.png") + ",\n      \"text\":\"Climb?\",\n"
                                                                       "      \"text2\":\"kept\"") +
                R"(,
   "particular":{
      "askYesNo":"false",
      "transfer":"true",
      "destroyDrow":"false",
      "activateBeforeEntry":"true",
      "transferLocation":{
         "executeEventAtDestination":"false",
         "entryPoint":"5",
         "level":"4",
         "xy":[1,1],
         "facing":"North"
      }
   }
})",
            ""},
        // Without "text_ask" and "picture" the event's own text and picture are gone; the picture is
        // not reported.
        Case{"StairsWithoutKeys", event("Stairs", "", R"("picture":"other","text":"old")"),
             general("Transfer Module") +
                 R"(,
   "particular":{
      "askYesNo":"false",
      "transfer":"false",
      "destroyDrow":"false",
      "activateBeforeEntry":"true",
      "transferLocation":{
         "executeEventAtDestination":"false",
         "level":"4",
         "xy":[0,0],
         "facing":"North"
      }
   }
})",
             missing("ask_yes_no", 3) + missing("transfer_on_yes_or_no", 3) + missing("text_ask", 3) +
                 missing("dest_event_execute", 3)},
        Case{"TransferModuleKeys",
             event("Transfer Module",
                   R"("ask_yes_no":"0","transfer_on_yes_no":"yes","transfer_on_yes_or_no":"false",)"
                   R"("text_1":"Go","text_ask":"ignored","text_2":"There","dest_event_execute":"true",)"
                   R"("dest_level":"0","dest_x":"9","dest_y":"10","dest_facing":"South","picture":"tent")",
                   R"("picture":"other")"),
             generalWith("Transfer Module", picture1("camp_Tent.png") + ",\n      \"text\":\"Go\",\n"
                                                                        "      \"text2\":\"There\"") +
                 R"(,
   "particular":{
      "askYesNo":"false",
      "transfer":"true",
      "destroyDrow":"false",
      "activateBeforeEntry":"true",
      "transferLocation":{
         "executeEventAtDestination":"true",
         "level":"4",
         "xy":[9,10],
         "facing":"South"
      }
   }
})",
             ""},
        Case{"TransferModuleWithoutKeys",
             event("Transfer Module", "", R"("picture":"other","text":"old","text2":"old2")"),
             general("Transfer Module") + R"(,
   "particular":{
      "askYesNo":"false",
      "transfer":"false",
      "destroyDrow":"false",
      "activateBeforeEntry":"true",
      "transferLocation":{
         "executeEventAtDestination":"false",
         "level":"4",
         "xy":[0,0],
         "facing":"North"
      }
   }
})",
             missing("ask_yes_no", 3) + missing("transfer_on_yes_no", 3) + missing("text_1", 3) +
                 missing("text_2", 3) + missing("dest_event_execute", 3)}),
    caseName);

}  // namespace
}  // namespace morv::events::testing
