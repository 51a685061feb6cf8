// Geodata removal by triangle: marks every geodata point inside or on a triangle as removed (one
// parallel loop over the points). The triangle's corners 0..2 turn counter-clockwise (world y up);
// entry 3 closes it (corner 0 again).
#pragma once

#include <array>

namespace vemto {

struct Model;

using TriangleCorners = std::array<double, 4>;

// 0 after marking; -1 (nothing marked) when the corners turn clockwise. Closes the triangle
// (entry 3 = corner 0). threads > 0 sets the size of the parallel team, else the default.
int removeGeodataInTriangle(Model& m, TriangleCorners& x, TriangleCorners& y, int threads = 0);

// 1 when geodata point n lies inside or on the closed counter-clockwise triangle, else 0.
int geodataPointInTriangle(const Model& m, const TriangleCorners& x, const TriangleCorners& y, int n);

}  // namespace vemto
