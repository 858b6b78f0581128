// The wall sets and background sets of a level: its wall and backdrop slots mapped to graphic
// files through the art map.
#pragma once

#include "core/context.h"
#include "json/writer.h"

namespace morv::levels {

// Writes "walls": one wall set for each of the 16 wall slots.
void writeWallSets(Context& context, json::Writer& out);

// Writes "backgroundSets": one background set for each of the 5 backdrop slots.
void writeBackgroundSets(Context& context, json::Writer& out);

}  // namespace morv::levels
