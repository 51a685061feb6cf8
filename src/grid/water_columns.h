// The water-column index: numbering of the water columns (bed cells) once per process, their
// cells, cell counts and depths after every grid change, and the hand-over to a regenerated grid.
#pragma once

namespace vemto {

struct Grid;
struct Model;

// True when the arrays of the water-column index exist and hold every cell: without them
// RebuildColumnsAndInterpolate ends the process.
bool waterColumnArraysExist(const Grid& g);

// Brings the water-column index up to date after a grid change and the geometry of the new grid:
// numbers the columns on the first call, keeps the previous index when the grid was regenerated,
// fills Cbedcell, Bcellb, Bnocells and Bdepth, finds the discharge-group faces again, makes the
// groups' bed-cell lists (F 394) and keeps the geometry for the next regeneration. Holds at pause
// points 5 and 6.
void RebuildColumnsAndInterpolate(Model& m);

}  // namespace vemto
