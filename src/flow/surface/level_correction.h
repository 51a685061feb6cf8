// The direct level correction of the grid points (F 36 = 0, 1, 2 and 11 upwards): every grid
// point moves towards the level at which its corner pressures match the reference pressure.
#pragma once

#include <array>

namespace vemto {

struct Model;
struct Grid;

// The reference of one free-surface update: the top cells of the two reference columns (0 when
// absent or dry), the reference pressure and the second reference pressure and level.
struct SurfaceReference {
    int iSurfLocal = 0;
    int iSurfLocal2 = 0;
    double pRef = 0.0;
    double p2 = 0.0;
    double z2 = 0.0;
};

// Corrects GridZ[i][j][K] (and its work slot K + 1) of every grid point of the flagged blocks by
// the top-cell pressures around it, with one or two reference points or the pressure trend
// (F 143 = 1 or 2), the Froude floor (F 132) and the slope band (F 148). In the trend variant
// pRef becomes the trend pressure of the reference column.
void DirectLevelCorrection(Model& m, SurfaceReference& ref);

// Completes the absent corner columns (SW, NW, NE, SE) of a grid point from the neighbour links of
// the present ones, across block joins; two passes.
void CompleteCorners(const Grid& g, std::array<int, 4>& c);

// The top cell of the column whose cell is c (0 for no cell).
int TopCellOf(const Model& m, int c);

}  // namespace vemto
