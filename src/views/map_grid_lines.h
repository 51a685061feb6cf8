// The outline of the map's grid seen from above: per shown block the cell outlines of g, n and X,
// the cell numbers of n and the degenerate-cell flags of X, the outer sides by their flow flag,
// and for grids of algorithm 9 the outer sides of the shown level and the arm lines; and the grid
// indexes written at the discharge groups' faces for n.
#pragma once

#include <array>

#include "views/canvas.h"

namespace vemto {

struct Model;
struct ViewState;
struct MapPens;
struct PlanFrame;

// The screen corners P1..P4 of cell c's lower face through the map transform; false when a corner
// point is missing.
bool mapCellCorners(const Model& m, const ViewState& v, const PlanFrame& frame, int c, std::array<Point, 4>& p);

// The label anchor of a cell: the corners' mean in each coordinate, truncated toward zero.
Point mapLabelAnchor(const std::array<Point, 4>& p);

// Block b's part of the grid outline (nothing unless CurrentBlock is 0 or b). Drawn cells are the
// top cells of the block's columns with WetDryGridFlag 1, the bottom cells with 0. Per drawn cell:
// the black closed polygon for g, n and X; for n the number of the column's cell at PlotLevel
// ("%5d "), for X a positive Ctrekant ("%5d"); the sides without a neighbour by the flow flag of
// their surface (LineColourMode 0: 0 blue, -1 red, others none; else every flag up to 0 black);
// with GridAlgorithm 9 the sides of the level cell that have no neighbour (cyan), and for g the
// arm lines of GridArm9A and GridArm9B at the column (blue).
void drawMapGridLines(Canvas& c, const Model& m, const ViewState& v, const MapPens& pens, const PlanFrame& frame, int b);

// The grid indexes "(i,j)" of the bottom cells at the faces of every discharge group with a
// discharge above 1e-8 l/s, in navy (LineColourMode 0) or (0, 64, 128); nothing without Bi.
void drawDischargeFaceLabels(Canvas& c, const Model& m, const ViewState& v, const PlanFrame& frame);

}  // namespace vemto
