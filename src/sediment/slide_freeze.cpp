/*
 * Scales the u, v and w velocities of the slide cells by a factor from SlideFreeze: 0 stops a
 * cell, 1 leaves it, and values in between slow it. The cells are those of block 1 when it is
 * special, otherwise those of the groundwater grid, otherwise none. An unknown mode returns before
 * any cell is touched.
 */
#include "sediment/slide_freeze.h"

#include <algorithm>

#include "grid/blocks.h"
#include "model/model.h"

namespace vemto {

void FreezeSlide(Model& m) {
    const Grid& g = m.grid;
    // first = 0 and last = -1 leave the loop empty when neither range applies.
    int first = 0, last = -1;
    if (block(g, 1).BlockSpecial > 0) {
        first = block(g, 1).BlockFirstCell;
        last = block(g, 1).BlockLastCell;
    } else if (g.GwGridOn > 0) {
        first = g.GwFirstCell;
        last = g.GwLastCell;
    }
    const Array1<double>& R = m.bed.CslideRatio;
    FlowState& f = m.flow;
    const int mode = m.par.SlideFreeze;
    for (int c = first; c <= last; ++c) {
        double factor = 1.0;
        // Mode 1 stops cells with state ≤ 0, mode 2 those with R < 0, mode 3 those with R < 1,
        // mode 6 those below their bed cell's slide level, and mode 7 the lowest cells of each
        // column.
        switch (mode) {
        case 1: factor = m.bed.CslideState[c] <= 0 ? 0.0 : 1.0; break;
        case 2: factor = R[c] < 0.0 ? 0.0 : 1.0; break;
        case 3: factor = R[c] < 1.0 ? 0.0 : 1.0; break;
        case 4: factor = std::min(1.0, R[c]); break;
        case 5: {
            double q = std::min(1.0, R[c]);
            const double flux = f.Fflux[g.Csurfw[c]];
            // The sign of the west-face flux picks which of the east and west neighbours counts,
            // while north and south always count.
            if (g.Ccelle[c] > 0 && flux < 0.0) q = std::min(q, R[g.Ccelle[c]]);
            if (g.Ccellw[c] > 0 && flux > 0.0) q = std::min(q, R[g.Ccellw[c]]);
            if (g.Ccells[c] > 0) q = std::min(q, R[g.Ccells[c]]);
            if (g.Ccelln[c] > 0) q = std::min(q, R[g.Ccelln[c]]);
            // The fourth power makes the slowdown steep: q = 0.5 gives a factor of 0.0625.
            factor = q * q * q * q;
            break;
        }
        case 6: factor = g.Czcenter[c] < m.bed.BslideLevel[g.Cbedcell[c]] ? 0.0 : 1.0; break;
        case 7: factor = g.Ccellb[c] == 0 ? 0.0 : 1.0; break;
        default: return;
        }
        if (factor == 1.0) continue;
        if (factor == 0.0) {
            f.Cu[c] = f.Cv[c] = f.Cw[c] = 0.0;
            continue;
        }
        f.Cu[c] *= factor;
        f.Cv[c] *= factor;
        f.Cw[c] *= factor;
    }
}

}  // namespace vemto
