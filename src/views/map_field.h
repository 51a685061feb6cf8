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
// point that no column reaches gets no value (NaN). With KeepPlotLevel other than 0 the cell
// letters take the surface-averaged field of every shown block instead; after the four-column mean
// the nested block's edges are copied. Returns false when there is no ProfileWork1 to fill.
bool FillGridPointField(Model& m, ViewState& v);

// The surface-averaged field of block b (nothing unless it is shown and CurrentBlock is 0 or b;
// P 16 narrows its range): per grid point the four columns' means from the top cell down
// NoGridLinesK - PlotLevel cells, each weighted by the inverse square root of the top-face area of
// its last cell; a column without cells, or one that ends before that depth, weighs 0, and a
// point where no column counts gets no value (NaN). Columns outside the block come through the
// neighbour maps at the block's edges; missing columns are not filled from their neighbours.
void FillSurfaceAveragedField(Model& m, const ViewState& v, int b);

// Copies the main grid's field around the F 130 region onto the edges of the nested block (the
// last block record): its corners, then along each edge two entries per main-grid line every
// third fine line, from four lines after the block's first line to four before its last. Nothing
// without a region; entries outside ProfileWork1 are skipped.
void CopyNestedBlockEdges(Model& m);

}  // namespace vemto
