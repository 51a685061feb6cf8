/*
 * Flattens supercritical water columns. Each column is walked from its bed cell upward, and its
 * mean speed is compared with the shallow-water wave speed of its depth. When the column is
 * faster, its pressure and Cf values are replaced by the column means.
 */
#include "flow/steps/froude_limit.h"

#include <cmath>

#include "grid/active_range.h"
#include "model/model.h"

namespace vemto {

void FroudeLimit(Model& m) {
    const Grid& g = m.grid;
    FlowState& fl = m.flow;
    const CellField& f = m.eq.Cf;
    const ColumnRange columns = ActiveWaterColumns(m);
    for (int b = columns.first; b <= columns.last; ++b) {
        const int bed = g.Bcellb[b];
        if (bed <= 0) continue;
        double depth = 0.0, speed = 0.0, pres = 0.0, var = 0.0;
        int n = 0;
        for (int c = bed; c > 0; c = g.Ccellt[c]) {
            depth += 2.0 * g.Ckdist[c];
            speed += std::sqrt(fl.Cu[c] * fl.Cu[c] + fl.Cv[c] * fl.Cv[c]);
            pres += fl.Cpres[c];
            var += f[c];
            ++n;
        }
        // Ckdist is half a cell height, hence the doubled sum; n is at least 1 because the bed
        // cell is positive.
        const double u = speed / n;
        // Supercritical: u^2 / (g H) above 1.
        if (!(u * u > 9.81 * depth)) continue;
        const double pm = pres / n, fm = var / n;
        for (int c = bed; c > 0; c = g.Ccellt[c]) {
            fl.Cpres[c] = pm;
            f[c] = fm;
        }
    }
}

}  // namespace vemto
