// The map's colour squares (ContourPlot 1): per shown block a coarse lattice of water columns,
// outlined in the pen of each column's class within the block's own range of values.
#pragma once

namespace vemto {

class Canvas;
struct Model;
struct ViewState;
struct MapPens;
struct PlanFrame;

// The lattice step of a block whose index ranges span di and dj lines: max(di, dj) / 3, at least 1.
int squareLatticeStep(long di, long dj);

// Draws the squares of every shown block and writes the block's seven automatic levels into
// ContourValues (NoContourLevels 7), also for a block that draws nothing; a column whose class is
// not 0..6 is drawn in the pen in use. Returns false when no column gave a value (the levels then
// describe nothing).
bool DrawColourSquares(Canvas& c, const Model& m, ViewState& v, const MapPens& pens, const PlanFrame& frame);

}  // namespace vemto
