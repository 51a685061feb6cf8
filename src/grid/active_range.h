// The cell and surface ranges that a run computes: the whole grid, the compute blocks of "G 25" or
// the grid without its special last block.
#pragma once

namespace vemto {

struct Model;

// Sets CellRangeFirst..CellRangeLast and SurfRangeFirst..SurfRangeLast for the run.
void SetActiveCellRange(Model& m);

}  // namespace vemto
