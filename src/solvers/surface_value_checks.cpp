/*
 * Walks every block whose special, level and extra fields are all zero and checks each of its
 * bottom cells; a flagged cell logs its coefficient row, value, source and the Froude number at
 * its bed cell.
 */
#include "solvers/surface_value_checks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "grid/blocks.h"
#include "model/model.h"
#include "runcontrol/run_log.h"

namespace vemto {

void WarnSurfaceValues(Model& m, int location) {
    const Grid& g = m.grid;
    const EquationSystem& e = m.eq;
    const int blocks = lastBlock(g);
    for (int b = 1; b <= blocks; ++b) {
        const BlockRecord& r = block(g, b);
        if (r.BlockSpecial != 0 || r.BlockLevel != 0 || r.BlockExtra != 0) continue;
        for (int x = std::max(r.BlockFirstCell, 1); x <= std::min(r.BlockLastCell, g.NoCells); ++x) {
            if (g.Ccellb[x] != 0) continue;
            const double cf = e.Cf[x];
            // NaN is always flagged; the other tests apply only when |cf| exceeds 1e-10, so a
            // near-zero value hides a small Cap or negative side coefficients.
            const bool strange = std::isnan(cf) ||
                                 (std::fabs(cf) > 1e-10 &&
                                  (e.Cap[x] < 1e-5 || e.Cae[x] < -1e-10 || e.Caw[x] < -1e-10 || e.Cas[x] < -1e-10 ||
                                   e.Can[x] < -1e-10 || cf > 1000.0 || cf < -1000.0));
            if (!strange) continue;
            // A missing Cbedcell or Bfroude array gives bed 0 and Froude 0 instead of a lookup.
            const int bed = g.Cbedcell.allocated() ? g.Cbedcell[x] : 0;
            const double froude = m.flow.Bfroude.allocated() ? m.flow.Bfroude[bed] : 0.0;
            logf(m,
                 "Warning, strange values in surface algorithm, F 36 %d, cell %d\n"
                 "Called from location %d\n"
                 "Cap, Cae, Caw, Cas, Can, Cf, Csource = %lf %lf %lf %lf %lf %lf %lf\n"
                 "Froude no.: %lf\n",
                 m.par.FreeSurfaceOption, x, location, e.Cap[x], e.Cae[x], e.Caw[x], e.Cas[x], e.Can[x], cf,
                 e.Csource[x], froude);
        }
    }
    if (location != 9) return;
    // The twelve lines of the cell ranges, as far as the block table has records.
    std::string lines;
    // The range lines are collected into one string and written by a single logText call.
    for (int b = 1; b <= std::min(12, blocks); ++b) {
        const BlockRecord& r = block(g, b);
        lines += format("Block %d, cellstart %d, cellend %d\n", b, r.BlockFirstCell, r.BlockLastCell);
    }
    logText(m, lines);
}

}  // namespace vemto
