// The solver of the two-dimensional equations with one value per water column (the level
// equations of the free surface, the fill of the bed roughness), kept at the bottom cells.
#pragma once

namespace vemto {

struct Model;

// Solves the equation in Cf of the bottom cells of the surface blocks (BlockLevel 0, G 26 = 1):
// 4 five-point sweeps by cell range to the tolerance of F 345 (after the multigrid pass when
// F 168 and F 239/F 343 ask for it); 43 the same never below the column's critical level; 8
// nine-point sweeps in the four column orders (F 239 first value); 83 the same with the critical
// level; 42 three five-point passes by column. With F 371 the wet-area mark is a floor after any
// selector.
void SolveSurfaceEquation(Model& m, int selector);

}  // namespace vemto
