// The map's velocity arrows (variables V and U): one arrow per drawn water column, the reference
// arrow of the legend and the measured velocities of "verify" as red arrows.
#pragma once

#include "views/canvas.h"

namespace vemto {

struct Model;
struct ViewState;
struct MapPens;
struct PlanFrame;

// An arrow from (xc, yc) to the tip (trunc(xc + s u), trunc(yc - s v)) with two barbs from the
// tip, found by the truncating halvings of the map; the barbs end 3/8 of the length back from the
// tip and 1/8 of it to either side.
void drawArrow(Canvas& c, int xc, int yc, double s, double u, double v);

// The cell of a column at PlotLevel: from a top cell (WetDryGridFlag 1) NoGridLinesK - level cells
// down, from a bottom cell level - 1 cells up, each step only while the neighbour exists.
int columnCellAtLevel(const Model& m, int cell, int level);

// The arrows of V or U over every shown block (every F 342-th cell of a block, at least every
// one), the reference arrow with LegendMode 1, and the measured arrows of the verify table.
void drawMapArrows(Canvas& c, const Model& m, const ViewState& v, const MapPens& pens, const PlanFrame& frame);

}  // namespace vemto
