// The depth-integrated momentum equations of the two-dimensional and hydrostatic drivers: U and V
// summed over the water columns onto the column level, or solved cell by cell with the pressure
// of the column level.
#pragma once

#include "model/model.h"

namespace vemto {

// The grid blocks: the block records before the last one that belong to the main grid (nest
// level 0) and are no copy record.
inline bool IsGridBlock(const Grid& g, int b) {
    const BlockRecord& r = g.Blocks[static_cast<std::size_t>(b)];
    return r.BlockNestLevel == 0 && r.BlockExtra == 0;
}

// Calls fn(top, d) for every water column of the grid blocks, with top its top cell and d its
// cell on the column level (the last block record). The columns are taken block by block and
// within a block in the cell order of their top cells; they pair in that order with the cells
// of the column level. Stops early, without a call, when the column level has no cell left.
template <class Fn>
void ForEachColumnPair(const Grid& g, Fn fn) {
    if (g.NoBlocks < 2) return;
    const BlockRecord& level = g.Blocks[static_cast<std::size_t>(g.NoBlocks)];
    int d = level.BlockFirstCell;
    for (int b = 1; b <= g.NoBlocks - 1; ++b) {
        if (!IsGridBlock(g, b)) continue;
        const BlockRecord& r = g.Blocks[static_cast<std::size_t>(b)];
        for (int c = r.BlockFirstCell; c <= r.BlockLastCell; ++c) {
            if (g.Ccellt[c] != 0) continue;
            if (d > level.BlockLastCell) return;
            fn(c, d++);
        }
    }
}

// Assembles and solves U and then V over the current cell range: mode 2 on the column level,
// with the boundary terms of the three-dimensional cells summed per column into the column's
// cell; mode 3 on the three-dimensional cells. The caller has set the ranges and assembled the
// neighbour coefficients of equation 1. Leaves Cf, Cold and iEquation changed. Returns false,
// after the report in "boogie", when a central coefficient of U is below 1e-30: FlowDiverged is
// then set, U is not solved and V not assembled.
bool SolveDepthIntegrated(Model& m, int mode);

}  // namespace vemto
