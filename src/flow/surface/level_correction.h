// The direct level correction of the grid points (F 36 = 0, 1, 2 and 11 upwards): every grid
// point moves towards the level at which its corner pressures match the reference pressure.
#pragma once

#include <array>

namespace vemto {

struct Model;
struct BlockRecord;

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

// The corner columns of grid point (i, j) as top cells, SW, NW, NE, SE (0 where absent), completed
// across block joins; with F 64 the completion works on the top cells. Returns how many are present.
int PointCornerCells(const Model& m, long i, long j, std::array<int, 4>& c);

// The level change dz of a grid point at level z over the bed zb raised so that the mean velocity
// of its n corner cells c has at most the Froude number of F 132 (when that is above 0.5).
double FroudeFloor(const Model& m, const std::array<int, 4>& c, int n, double z, double zb, double dz);

// The level change dz of grid point (i, j) at level z held within the slope band of F 148 around
// its neighbour points of block r (their current levels); 0 where the bounds exclude each other.
double SlopeBand(const Model& m, const BlockRecord& r, long i, long j, double z, double dz);

// The top cell of the column whose cell is c (0 for no cell).
int TopCellOf(const Model& m, int c);

}  // namespace vemto
