/*
 * Sets the two F 94 depth thresholds from the square root of the largest plan cell area over the
 * level-0 blocks, and logs them when F 1 holds D.
 */
#include "grid/blocks.h"
#include "grid/depth_thresholds.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"

namespace vemto {

void ComputeF94Parameters(Model& m) {
    Grid& g = m.grid;
    double largest = 0.0;
    const Array2<double>& area = g.GridCellArea;
    const int last = lastBlock(g);
    // Without the area array, largest stays 0, so both thresholds become 0.
    if (area.allocated())
        for (int b = 1; b <= last; ++b) {
            const BlockRecord& r = g.Blocks[b];
            if (r.BlockLevel != 0) continue;
            for (long i = std::max<long>(r.BlockIFirst, area.lo1()); i <= std::min<long>(r.BlockILast, area.hi1()); ++i)
                for (long j = std::max<long>(r.BlockJFirst, area.lo2()); j <= std::min<long>(r.BlockJLast, area.hi2()); ++j)
                    largest = std::max(largest, area(i, j));
        }
    // For example, a largest area of 10000 gives 10 here and 0.5 for MinDepths[0].
    const double length = 0.1 * std::sqrt(largest);
    m.par.MinDepths[1] = length;
    m.par.MinDepths[0] = 0.05 * length;
    if (m.par.OptionLetterF1 == 'D')
        logf(m, "Computed F 94 parameters to %lf %lf\n", m.par.MinDepths[0], m.par.MinDepths[1]);
}

}  // namespace vemto
