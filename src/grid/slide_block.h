// The slide block: a copy of a block under its bed for the groundwater and sand-slide
// computations.
#pragma once

namespace vemto {

struct Model;

// Builds the slide block from block a as record a + 1. 0 when built, minus the largest of the
// cell, surface and point counts when an array became full.
int BuildBlockCells(Model& m, int a);
// The same without the capacity test (F 289 2nd value non-zero).
void BuildBlockCellsNoCheck(Model& m, int a);

}  // namespace vemto
