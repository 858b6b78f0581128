#include "events/converters/tours.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "converter_fixture.h"

namespace morv::events::testing {
namespace {

std::string stepKey(int n) {
  char key[16];
  std::snprintf(key, sizeof key, "step_%02d_action", n);
  return key;
}

// The details members of a tour's 24 steps: "none" for each, but for the steps given.
std::string steps(const std::map<int, std::string>& given) {
  std::string out;
  for (int n = 1; n <= 24; ++n) {
    auto step = given.find(n);
    out += ",\"" + stepKey(n) + "\":\"" + (step == given.end() ? "none" : step->second) + "\"";
  }
  return out;
}

constexpr const char* kStartKeys =
    R"("start_facing":"2","start_loc_use":"true","dest_event_execute":"false","start_loc_x":"7","start_loc_y":"8")";

// Every step key is missing: each is reported, and then its empty text as an unknown step.
std::string everyStepMissing() {
  std::string out;
  for (int n = 1; n <= 24; ++n) out += missing(stepKey(n), 3) + reported("Unknown Tour step type", 3);
  return out;
}

class GuidedTours : public testing::ConverterCases {};

TEST_P(GuidedTours, AreWrittenAsTheTargetEvent) {
  expectConverted(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GuidedTours,
    ::testing::Values(
        // Only the step that moves is written, with its place counted from 0; the facing is the
        // number read.
        Case{"OneMove", event("Guided Tour", kStartKeys + steps({{3, "Forward"}})),
             general("Guided Tour") + R"(,
   "particular":{
      "xy":[7,8],
      "facing":"2",
      "useStartLocation":"true",
      "executeEvent":"false",
      "steps":[
         {"stepNum":"2","text":"","step":"Forward"}
      ]
   }
})",
             ""},
        // Step texts match in their letter case only; an unknown or empty text is reported and does
        // nothing.
        Case{"EveryStepText",
             event("Guided Tour",
                   kStartKeys + steps({{1, "Right"}, {2, "Left"}, {5, "right"}, {6, ""}, {24, "Forward"}})),
             general("Guided Tour") + R"(,
   "particular":{
      "xy":[7,8],
      "facing":"2",
      "useStartLocation":"true",
      "executeEvent":"false",
      "steps":[
         {"stepNum":"0","text":"","step":"Turn Right"},
         {"stepNum":"1","text":"","step":"Turn Left"},
         {"stepNum":"23","text":"","step":"Forward"}
      ]
   }
})",
             reported("Unknown Tour step type", 3) + reported("Unknown Tour step type", 3)},
        Case{"OnlyTheStartKeys", event("Guided Tour", kStartKeys), general("Guided Tour") + R"(,
   "particular":{
      "xy":[7,8],
      "facing":"2",
      "useStartLocation":"true",
      "executeEvent":"false",
      "steps":[]
   }
})",
             everyStepMissing()},
        Case{"NoKeys", event("Guided Tour", ""), general("Guided Tour") + R"(,
   "particular":{
      "xy":[0,0],
      "facing":"0",
      "useStartLocation":"false",
      "executeEvent":"false",
      "steps":[]
   }
})",
             missing("start_facing", 3) + missing("start_loc_use", 3) + missing("dest_event_execute", 3) +
                 missing("start_loc_x", 3) + missing("start_loc_y", 3) + everyStepMissing()}),
    caseName);

class PassTimes : public testing::ConverterCases {};

TEST_P(PassTimes, AreWrittenAsTheTargetEvent) {
  expectConverted(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PassTimes,
    ::testing::Values(
        // Each amount keeps its low 8 bits; "text" replaces the event's text.
        Case{"LowEightBits",
             event("Pass Time", R"("days":"3","hours":"257","minutes":"-1","text":"Zzz")",
                   R"("text":"event text")"),
             "{\n"
             "   \"general\":{\"json Line Number\":\"2\",\n"
             "      \"eventType\":\"Pass Time\",\n"
             "      \"eventID\":\"0\",\n"
             "      \"xy\":[-1,-1],\n"
             "      \"control\":{\n"
             "         \"facing\":\"Any/All Side(s)\"\n"
             "      },\n"
             "      \"text\":\"Zzz\"\n"
             "   },\n"
             "   \"particular\":{\n"
             "      \"days\":\"3\",\n"
             "      \"hours\":\"1\",\n"
             "      \"minutes\":\"255\",\n"
             "      \"allowStop\":\"false\",\n"
             "      \"setTime\":\"false\",\n"
             "      \"passSilent\":\"false\"\n"
             "   }\n"
             "}",
             ""},
        // Without "text" the event keeps its own.
        Case{"NoKeys", event("Pass Time", "", R"("text":"event text")"),
             "{\n"
             "   \"general\":{\"json Line Number\":\"2\",\n"
             "      \"eventType\":\"Pass Time\",\n"
             "      \"eventID\":\"0\",\n"
             "      \"xy\":[-1,-1],\n"
             "      \"control\":{\n"
             "         \"facing\":\"Any/All Side(s)\"\n"
             "      },\n"
             "      \"text\":\"event text\"\n"
             "   },\n"
             "   \"particular\":{\n"
             "      \"days\":\"0\",\n"
             "      \"hours\":\"0\",\n"
             "      \"minutes\":\"0\",\n"
             "      \"allowStop\":\"false\",\n"
             "      \"setTime\":\"false\",\n"
             "      \"passSilent\":\"false\"\n"
             "   }\n"
             "}",
             missing("days", 3) + missing("hours", 3) + missing("minutes", 3) + missing("text", 3)}),
    caseName);

// "Tour" stops the run before anything of the event is read, so its header reports nothing; the
// event's object stays open as the dispatch opened it.
TEST(TourEvent, StopsTheRun) {
  expectConverted({.name = "Tour",
                   .source = event("Tour", "", R"("trigger_Data":"x","chain_trigger":"odd")") + ",\n" +
                             event("Remove NPC", ""),
                   .written = "{",
                   .reports = "",
                   .stopped = "Not Implemetned 551"});
}

}  // namespace
}  // namespace morv::events::testing
