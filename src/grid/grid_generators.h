// The structured grid generators of the grid editor: straight boundary lines between anchors,
// transfinite interpolation in I or J, smoothing, elliptic generation with attraction functions,
// straight lines and circle sectors through the last NoMove points. Plain functions of the model;
// the block generators work on the views' current block, which they set to 1 when it is 0 (none).
#pragma once

namespace vemto {

struct Model;

// The four boundary lines of the current block become straight pieces between its anchors (NoMove
// points and the ends of block connections), evenly spaced; x, y and the bed level alike.
void InterpolateBlockGrid(Model& m, int& currentBlock);

// Every interior I line of the current block becomes straight, broken at its NoMove points.
void TransfiniteI(Model& m, int& currentBlock);

// Every interior J line of the current block becomes straight between its two boundary points.
void TransfiniteJ(Model& m, int& currentBlock);

// 501 in-place sweeps of the mean of the four diagonal neighbours over the block's interior.
void SmoothBlockGrid(Model& m, int& currentBlock);

// 21 in-place sweeps of the elliptic grid equations with the control functions of the attraction
// table over the block's interior.
void GenerateElliptic(Model& m, int& currentBlock);

// Places the points between the last two NoMove points on their straight line and appends them
// to the NoMove list. Returns the number of points the full list could not take.
int GenerateNoMovePLine(Model& m);

// Places the points between the last three NoMove points (on one I line) on the circle through
// them.
void GenerateCircleSector(Model& m);

// The water-surface level of every grid point of every block inside a triangle of the surface-point
// strip (points t, t + 1, t + 2; the last such triangle wins): the plane through its corners, into
// GridZ levels NoGridLinesK and NoGridLinesK + 1. Points are given as x, y, level.
struct SurfacePointXYZ {
    double x, y, z;
};
void GenerateSurfaceFromPoints(Model& m, const SurfacePointXYZ* points, int count);

// Rotates the grid points of the current block (1 when it is 1 or less) by angle radians about
// its grid point (BlockILast / 2 + 1, BlockJLast / 2 + 1); bed levels stay.
void RotateBlockGrid(Model& m, int currentBlock, double angle);
inline constexpr double kRotationStep = 0.087266463;  // 5 degrees

}  // namespace vemto
