// The cell and surface ranges that a run computes: the whole grid, the compute blocks of "G 25" or
// the grid without its special last block.
#pragma once

namespace vemto {

struct Model;

// Sets CellRangeFirst..CellRangeLast and SurfRangeFirst..SurfRangeLast for the run.
void SetActiveCellRange(Model& m);

// Water columns (bed cells) first..last; empty when first > last.
struct ColumnRange {
    int first = 1, last = 0;
};

// The water columns over which the flow's per-column work runs (the bed roughness that F 90 2..6
// gives the lowest cells, the Froude limit of F 93). In a sediment run (F 37) the bed cells of
// the sediment range FirstBedCell..LastBedCell, once the sediment loop has set it: during the flow
// part of a step the range of its pass (the blocks of "G 25", else the whole grid but a slide
// block), since the blocks of F 188 are set only for the sediment part after it; in a flow run,
// where nothing sets that range, every water column 1..NoBedCells. Clipped to the columns of the
// grid.
ColumnRange ActiveWaterColumns(const Model& m);

}  // namespace vemto
