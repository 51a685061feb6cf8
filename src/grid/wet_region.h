// Marking of the water columns connected to the discharge groups; the others dry out.
#pragma once

namespace vemto {

struct Model;

// Keeps the wet columns of block 1 that are connected to the discharge groups (F 394 passes).
void MarkConnectedWetCells(Model& m);

}  // namespace vemto
