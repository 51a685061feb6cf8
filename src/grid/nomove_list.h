// The NoMove list of the structured grid: the grid points that the generators keep where they are
// and take as anchors, kept in the parameter set (NoMoveI, NoMoveJ, counted from 1).
#pragma once

namespace vemto {

struct Model;

// Appends grid point (i, j) to the NoMove list; false (nothing changed) when the list is full.
bool appendNoMovePoint(Model& m, int i, int j);

}  // namespace vemto
