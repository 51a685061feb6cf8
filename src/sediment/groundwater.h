// The groundwater table of the groundwater block: a two-dimensional level equation coupled to the
// surface water of the partner columns, and the pressure integral of a column above a level.
#pragma once

namespace vemto {

struct Model;
struct Grid;

// Sets the levels up at the first call ("wlinit" or the partner columns), then runs the steps of
// the level equation and keeps Bgroundwater of every groundwater column and its partner.
void Groundwater(Model& m);
// Assembles the level equation of the groundwater block in the general equation arrays.
void GroundwaterCoefficients(Model& m);
// The block of the groundwater and sand-slide computations: the last block record flagged 1, 0
// when none.
int lastSlideBlock(const Grid& g);
// The top cell of the column of cell c and the level of its top.
int columnTopCell(const Grid& g, int c);
double columnTopLevel(const Grid& g, int c);
// The integral of the pressure over the part of the column from cell q0 downward that lies above
// the level x; 0 for q0 <= 0.
double ColumnIntegralAbove(const Model& m, int q0, double x);

}  // namespace vemto
