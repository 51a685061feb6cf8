// The level-update routines of the free-surface updates: grid-point levels moved by the solved
// column values, the edge and shallow-point corrections, and the short level algorithms.
#pragma once

#include <array>

namespace vemto {

struct Grid;
struct Model;

// The corner columns of a grid point (i, j): the bottom cells of the columns (i, j), (i, j+1),
// (i+1, j+1) and (i+1, j), in this order (0 = no cells).
std::array<int, 4> CornerColumns(const Grid& g, long i, long j);

// Fills absent corners from the neighbour links of present ones, in one pass of four steps (each
// using the corners completed before it); returns the number of corners present afterwards.
int CompleteCornerColumns(const Grid& g, std::array<int, 4>& c);

// Moves every grid point of the flagged blocks by the mean solved value (Cf) of its corner
// columns: a relaxed level change, or the level itself for F 36 = 9; records the change in field
// 4 of the grid-point fields, damps falling levels by the Froude number (F 346) and clamps block 1
// to the F 381 range.
void surfaceUpdate(Model& m);

// The flow-weighted form of surfaceUpdate: corner columns upstream of the point count more.
void SurfaceLevelsByOption(Model& m);

// The corrections of F 229 after a level update: open boundaries (1) and dry edges (2).
void SurfaceBlockUpdate(Model& m);

// Fixes the solved value of the reference columns and the reference groups' columns to ZRef and
// ZRef2; with F 36 = 9 also adds the side discharges as level sources.
void FixReferenceValue(Model& m);

}  // namespace vemto
