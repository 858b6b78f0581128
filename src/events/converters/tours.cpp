#include "events/converters/tours.h"

#include <string_view>

#include "core/abort.h"
#include "events/names.h"

namespace morv::events {

namespace {

constexpr uint32_t kTourNotImplemented = 0x551;

// The step actions of the design tool, each with its entry of names::kTourStep; no source text
// asks for a pause.
constexpr names::Word kTourStepWords[] = {
    {"Right", names::indexOf(names::kTourStep, "Turn Right")},
    {"Left", names::indexOf(names::kTourStep, "Turn Left")},
    {"Forward", names::indexOf(names::kTourStep, "Forward")},
    {"none", names::indexOf(names::kTourStep, "No Action")},
};

}  // namespace

void GuidedTourEvent::read(json::Cursor& details) {
  details.integerIfPresent("start_facing", facing);
  useStartLocation = details.lenientFlag("start_loc_use");
  executeEvent = details.lenientFlag("dest_event_execute");
  details.integerIfPresent("start_loc_x", x);
  details.integerIfPresent("start_loc_y", y);
  for (size_t n = 1; n <= kTourSteps; ++n) {
    TourStep step;
    step.step =
        details.compared(numberedKey("step_", n, "_action", 2), kTourStepWords, 0, "Unknown Tour step type");
    // Source steps count from 1 and slots from 0, so step 5 lands in steps[4].
    steps[n - 1] = step;
  }
}

void GuidedTourEvent::writeParticular(json::Writer& out) const {
  out.pair("xy", x, y);
  out.int32("facing", facing);
  out.truth("useStartLocation", useStartLocation);
  out.truth("executeEvent", executeEvent);
  // Only the steps that do something are written, each with its place in the tour.
  out.openArray("steps");
  for (size_t i = 0; i < steps.size(); ++i) {
    const TourStep& step = steps[i];
    // A step that was read has no text, so its action decides alone. An unknown action word falls
    // back to 0 and is therefore left out here.
    if (step.text.empty() && step.step == 0) continue;
    out.compactElement([&] {
      out.int32("stepNum", static_cast<int32_t>(i));
      out.text("text", step.text);
      out.enumeration("step", step.step, names::kTourStep);
    });
  }
  out.closeArray();
}

void PassTimeEvent::read(json::Cursor& details) {
  details.integerIfPresent("days", days);
  details.integerIfPresent("hours", hours);
  details.integerIfPresent("minutes", minutes);
  // These three have no source key and are set to 0.
  allowStop = 0;
  setTime = 0;
  passSilent = 0;
  details.textIfPresent("text", header.text);
}

void PassTimeEvent::writeParticular(json::Writer& out) const {
  out.uint8("days", days);
  out.uint8("hours", hours);
  out.uint8("minutes", minutes);
  out.truth("allowStop", allowStop);
  out.truth("setTime", setTime);
  out.truth("passSilent", passSilent);
}

// The parameters go unused but must match the signature the dispatch table calls. Having a row
// there gives "Tour" this message instead of the report for an unknown event type.
void convertTour(Context& /*context*/, json::Cursor& /*event*/, json::Cursor& /*details*/,
                 json::Writer& /*out*/, EventType /*type*/) {
  abortNotImplemented(kTourNotImplemented, 0,
                      "The engine has no Tour event: remove the event or give it another type (a Guided Tour "
                      "is converted).");
}

// A tour that starts from a place of its own starts it on the level's map.
void GuidedTourEvent::references(ReferenceNotes& notes) const {
  if (useStartLocation != 0) notes.place("start_loc_x", x, y);
}

}  // namespace morv::events
