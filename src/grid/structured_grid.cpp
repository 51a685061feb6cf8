/*
 * Fills GridCellArea for the cells of every level-0 block of the structured grid. Cell (i, j) lies
 * between grid points i - 1 to i and j - 1 to j, and its area is half the cross product of its two
 * diagonals.
 */
#include "grid/blocks.h"
#include "grid/structured_grid.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"

namespace vemto {

void ComputeGridCellAreas(Model& m) {
    Grid& g = m.grid;
    // Without the area or coordinate arrays nothing is written.
    if (!g.GridCellArea.allocated() || !g.GridX.allocated() || !g.GridY.allocated()) return;
    const int blocks = lastBlock(g);
    for (int b = 1; b <= blocks; ++b) {
        const BlockRecord& r = block(g, b);
        if (r.BlockLevel != 0) continue;  // appended levels share the plan of the grid
        // A cell needs its four corners inside the grid-point arrays.
        const long iFirst = std::max<long>(r.BlockIFirst, g.GridX.lo1() + 1);
        const long iLast = std::min<long>(r.BlockILast, g.GridX.hi1());
        const long jFirst = std::max<long>(r.BlockJFirst, g.GridX.lo2() + 1);
        const long jLast = std::min<long>(r.BlockJLast, g.GridX.hi2());
        for (long i = iFirst; i <= iLast; ++i)
            for (long j = jFirst; j <= jLast; ++j) {
                // d1 runs from corner (i - 1, j - 1) to (i, j) and d2 from (i, j - 1) to (i - 1,
                // j); for a unit square d1 = (1, 1) and d2 = (-1, 1), so the cross product is 2
                // and the area is 1.
                const double d1x = g.GridX(i, j) - g.GridX(i - 1, j - 1);
                const double d1y = g.GridY(i, j) - g.GridY(i - 1, j - 1);
                const double d2x = g.GridX(i - 1, j) - g.GridX(i, j - 1);
                const double d2y = g.GridY(i - 1, j) - g.GridY(i, j - 1);
                const double area = 0.5 * std::fabs(d1x * d2y - d1y * d2x);
                g.GridCellArea(i, j) = area < 1e-20 ? 0.0 : area;
            }
    }
}

}  // namespace vemto
