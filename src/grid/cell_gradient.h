// Derivatives of a per-cell field and its value at the level of a cell in a neighbouring water
// column, for grids whose neighbouring columns have different vertical layouts.
#pragma once

#include "runcontrol/arrays.h"

namespace vemto {

struct Model;
struct Grid;

// The neighbour of cell c across one side (`side` is one of the neighbour maps Ccelle, Ccellw,
// Ccelln, Ccells); for a cell without one, the neighbour on that side of the lowest cell of c's
// water column; 0 when neither exists.
int NeighbourColumnCell(const Grid& g, const Array1<int>& side, int c);

// The value of the per-cell field `values` in the column of cell n at the level of cell c,
// interpolated linearly between the column's cell centres (extrapolated from the last two cells
// beyond the column's ends; a column of one cell gives its value). Writes nothing.
double InterpolateAtCellLevel(const Model& m, const double* values, int c, int n);

// The derivative of the per-cell field `values` in cell c along x (direction 1), y (2) or z (3);
// 0 for any other direction. Vertically from the cells above and below; horizontally from the
// neighbour columns' values at the cell's level, weighted with the area components of the cell's
// side surfaces over its volume. Writes nothing.
double ComputeCellGradient(const Model& m, const double* values, int direction, int c);

}  // namespace vemto
