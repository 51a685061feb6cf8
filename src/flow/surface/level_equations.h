// The level equations of the free-surface update for F 36 = 4, 7, 8 and 9 (SurfaceLevelEquation,
// declared with the update in flow/surface/free_surface.h) and what they need of the arrays.
#pragma once

#include <array>

namespace vemto {

struct Grid;
struct Model;

// Makes the four diagonal coefficient arrays of the nine-point level equation (the far arrays of
// the second-order scheme) when the allocation did not, zero-filled over the cells' index range.
void EnsureFarCoefficients(Model& m);

// Clears the level-equation rows of the active cells: neighbour coefficients, source and level
// 0, central coefficient 1e-4. The nine-point form also clears the far coefficients (made when
// missing) and sets Ckdist[0] to 0.
void ClearLevelEquationRows(Model& m, bool ninePoint);

// The column assemblies that the alternative surface update shares with this one, each on the
// bottom cell c of a column of a flagged block. Five points with the limiting depth of steep or
// supercritical columns (F 36 = 4); nine points with targets from the top-cell pressures (8).
void FivePointLevelColumn(Model& m, int c);
void NinePointLevelColumn(Model& m, int c);

// The eight neighbour columns (bottom cells) of bottom cell c: north, north-west, west,
// south-west, south, south-east, east, north-east; 0 where absent.
std::array<int, 8> NinePointNeighbours(const Grid& g, int c);

// The limiting depth of column c at Froude number Fr and depth depth0 by the method of F 246
// (third value), and the target level difference towards neighbour bk (top cell tk) by F 233.
double LevelLimitDepth(Model& m, int c, double Fr, double depth0);
double LevelLimitTarget(Model& m, int c, int t0, int bk, int tk);

}  // namespace vemto
