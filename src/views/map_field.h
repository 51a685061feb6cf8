// The grid-point field of the map's contour lines: the grid-point letters directly, the cell
// letters as the weighted mean of the four water columns that meet at each grid point, written
// into ProfileWork1 over the shown blocks.
#pragma once

namespace vemto {

struct Model;
struct ViewState;

// Fills ProfileWork1 at every grid point of every shown block (P 16 narrows the range, with one
// line of margin) for PlotVariable: M, s, t, v, y, z at the point itself; the other letters, with
// KeepPlotLevel 0, as the mean of the four columns around the point, missing ones filled from
// their neighbours, across block edges through the neighbour maps, each at the contour level and
// weighted by the inverse square root of its top-face area (1e-10 for a column not found). A
// point that no column reaches gets no value (NaN). Returns false when it filled nothing because
// the field of KeepPlotLevel other than 0 was asked for.
bool FillGridPointField(Model& m, ViewState& v);

}  // namespace vemto
