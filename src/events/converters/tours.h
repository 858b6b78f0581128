// The events that move the party or the clock without asking anything: the Guided Tour, a walk
// of up to 24 scripted steps from a start location, and Pass Time; also "Tour", which has no
// conversion.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/context.h"
#include "events/converter.h"
#include "events/event_header.h"
#include "events/references.h"
#include "json/cursor.h"
#include "json/writer.h"

namespace morv::events {

struct TourStep {
  std::string text;  // the source gives steps no text
  int32_t step = 0;  // names::kTourStep
};

inline constexpr size_t kTourSteps = 24;

struct GuidedTourEvent {
  EventHeader header;
  int32_t x = 0;  // the start location
  int32_t y = 0;
  int32_t facing = 0;  // the start facing, written as its number
  int32_t executeEvent = 0;
  int32_t useStartLocation = 0;
  std::array<TourStep, kTourSteps> steps;

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
  void references(ReferenceNotes& notes) const;
};

struct PassTimeEvent {
  EventHeader header;
  uint8_t days = 0;
  uint8_t hours = 0;
  uint8_t minutes = 0;
  int32_t allowStop = 0;
  int32_t setTime = 0;
  int32_t passSilent = 0;

  void read(json::Cursor& details);
  void writeParticular(json::Writer& out) const;
};

// "Tour" has no conversion: the run stops before anything of the event is read.
void convertTour(Context& context, json::Cursor& event, json::Cursor& details, json::Writer& out,
                 EventType type);

}  // namespace morv::events
