// The grid as a linear elastic body under its own weight: the displacements of the cells from
// three displacement equations, the stresses derived from them and a slide indicator per cell.
#pragma once

namespace vemto {

struct Model;

// The difference of the cell array a at cell c in direction d (1 x, 2 y, 3 z; 0 for any other):
// vertically across the cells above and below, horizontally across the neighbour columns at the
// level of c, weighted with the unit normals of c's side surfaces.
double StressGradient(const Model& m, const double* a, int d, int c);
// The same weighted with the area components of the side surfaces, and vertically scaled with
// the area of c's top surface: the gradient times the volume.
double StressGradientScaled(const Model& m, const double* a, int d, int c);

// ComputeElasticStresses (declared with the drivers): the first value of K 1 iterations of the
// displacement equations of W, V and U over the whole grid, each followed by the stresses and the
// slide indicator and ending at pause point 4. The bed (the lower face of every column's lowest
// cell) does not move.

}  // namespace vemto
