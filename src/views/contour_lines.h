// The map's contour lines: every level traced through the grid-point field across the two
// triangles of every water column of the shown blocks, from block to block where they join, and
// drawn in the level's pen.
#pragma once

#include "runcontrol/arrays.h"
#include "views/transform.h"

namespace vemto {

class Canvas;
struct Model;
struct ViewState;

// Traces and draws every level 0 .. NoContourLevels - 1 of v.contour through `field` (indexed by
// structured grid point) over every shown block (BlockExtra 0, BlockShow 1, CurrentBlock 0 or the
// block). Lines start on a strictly crossed side in the order bottom row, right column, top row,
// left column, interior; they end where they leave the block (into a joined block only through
// the neighbour cell's column in Bi, Bj), close, or meet a visited triangle; at most 9999 points
// and 1000 steps per line and one line per cell of the block per level. Screen corners are the
// bottom cells' corner points in the frame's transform. A grid point without a value (NaN) is
// crossed by no line.
void DrawContourLines(Canvas& c, const Model& m, const ViewState& v, const Array2<double>& field, int penWidth,
                      const PlanFrame& frame);

}  // namespace vemto
