// The wet-area search of F 371: estimated wet levels of the water columns of block 1 before a
// surface update, and the grid-point levels raised to them after it.
#pragma once

namespace vemto {

struct Model;

// The offset that the wet-area rules add to a bed level, by the F 371 option.
double WetAreaOffset(const Model& m);

// FindWetArea and PointLevelsFromCells are declared with the free-surface update
// (flow/surface/free_surface.h).

}  // namespace vemto
