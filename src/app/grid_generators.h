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

// Rotates the grid points of the current block (1 when it is 1 or less) by angle radians about
// its grid point (BlockILast / 2 + 1, BlockJLast / 2 + 1); bed levels stay.
void RotateBlockGrid(Model& m, int currentBlock, double angle);
inline constexpr double kRotationStep = 0.087266463;  // 5 degrees

}  // namespace vemto
