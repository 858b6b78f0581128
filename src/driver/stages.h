// The conversion stages in their fixed order: art, sounds, monsters, spells, items, levels, global
// data, classes. Each stage starts from a fresh copy of the base cursor on the root object.
#pragma once

#include <string_view>

#include "core/context.h"
#include "core/output.h"
#include "json/document.h"

namespace morv::driver {

// The files of the output folder that a run writes, in the order it creates them, but for the level
// files, whose names come from the design.
inline constexpr std::string_view kOutputFiles[] = {"JReaderErrors.txt", "monsters.txt",   "spells.txt",
                                                    "items.txt",         "GlobalData.txt", "Classes.txt"};

// The stages on the run's context; the items stage's names become the run's item catalog.
void runStages(RunState& run, const json::Document& document, OutputSink& reportLog);

}  // namespace morv::driver
