/*
 * Computes the plan area of each grid column of the BlockLevel 0 blocks from the four grid points
 * around it.
 */
#include "grid/plan_areas.h"

#include <algorithm>
#include <cmath>

#include "runcontrol/model.h"

namespace vemto {

void ComputeGridCellAreas(Model& m) {
    Grid& g = m.grid;
    if (!g.GridCellArea.allocated() || !g.GridX.allocated() || !g.GridY.allocated()) return;
    // Records beyond the end of Blocks are skipped even when NoBlocks counts them.
    const int last = std::min<int>(g.NoBlocks, static_cast<int>(g.Blocks.size()) - 1);
    // Columns whose four corners lie in the maps.
    const long iLo = std::max(g.GridX.lo1() + 1, g.GridCellArea.lo1());
    const long iHi = std::min(g.GridX.hi1(), g.GridCellArea.hi1());
    const long jLo = std::max(g.GridX.lo2() + 1, g.GridCellArea.lo2());
    const long jHi = std::min(g.GridX.hi2(), g.GridCellArea.hi2());
    for (int b = 1; b <= last; ++b) {
        const BlockRecord& r = g.Blocks[b];
        if (r.BlockLevel != 0) continue;
        for (long i = std::max<long>(r.BlockIFirst, iLo); i <= std::min<long>(r.BlockILast, iHi); ++i)
            for (long j = std::max<long>(r.BlockJFirst, jLo); j <= std::min<long>(r.BlockJLast, jHi); ++j) {
                const double d1x = g.GridX(i, j) - g.GridX(i - 1, j - 1);
                const double d1y = g.GridY(i, j) - g.GridY(i - 1, j - 1);
                const double d2x = g.GridX(i - 1, j) - g.GridX(i, j - 1);
                const double d2y = g.GridY(i - 1, j) - g.GridY(i, j - 1);
                // Half the cross product of the two diagonals is the area of any quadrilateral:
                // for the unit square d1 = (1, 1) and d2 = (−1, 1) give a cross product of 2 and
                // an area of 1.
                const double a = 0.5 * std::fabs(d1x * d2y - d1y * d2x);
                g.GridCellArea(i, j) = a < 1e-20 ? 0.0 : a;
            }
    }
}

}  // namespace vemto
