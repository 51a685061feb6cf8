/*
 * Holds pressures and vertical flows within limits after the SIMPLE corrections.
 * LimitPressureFluxes runs pressureBand when ParamF136 exceeds 1e-20, then verticalFluxLimit when
 * SurfaceFluxLimit is 1 to 3. pressureBand edits Cpres in place in cell order, so a cell already
 * clamped can serve as a later cell's neighbour.
 */
#include "flow/steps/pressure_limits.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"

namespace vemto {

namespace {

void pressureBand(Model& m) {
    const Grid& g = m.grid;
    double* p = m.flow.Cpres.data();
    const double k = 9810.0 * m.par.ParamF136;
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
        // Only cells with no cell above or below are banded.
        if (g.Ccellt[c] != 0 || g.Ccellb[c] != 0) continue;
        // East, west, north, south with the lengths their bands use.
        const int nb[4] = {g.Ccelle[c], g.Ccellw[c], g.Ccelln[c], g.Ccells[c]};
        const double len[4] = {g.Cidist[c], g.Cidist[c], g.Cjdist[c], g.Cjdist[c]};
        int count = 0;
        double diff[4];
        for (int i = 0; i < 4; ++i) {
            const bool present = nb[i] > 0;
            count += present ? 1 : 0;
            // A missing neighbour gets 1e20, so it cannot be the closest.
            diff[i] = present ? std::fabs(p[nb[i]] - p[c]) : 1e20;
        }
        // Cells with three or four neighbours keep their pressure.
        if (count >= 3) continue;
        int x = -1;
        // x is set only when one difference is strictly below all three others; ties leave x at
        // -1.
        for (int i = 0; i < 4 && x < 0; ++i) {
            bool smallest = true;
            for (int j = 0; j < 4; ++j)
                if (j != i && !(diff[i] < diff[j])) smallest = false;
            if (smallest) x = i;
        }
        if (x < 0) {
            const int tie = count == 2 ? 1 : count == 1 ? 0 : -1;  // west, east
            if (tie >= 0 && nb[tie] > 0) x = tie;
        }
        if (x < 0) continue;
        const int n = nb[x];
        const double nlen = x < 2 ? g.Cidist[n] : g.Cjdist[n];
        // With ParamF136 = 0.001, k = 9.81; lengths 10 and 10 give a band of 196.2, so p[c] stays
        // within p[n] ± 196.2.
        const double band = k * (len[x] + nlen);
        p[c] = std::min(std::max(p[c], p[n] - band), p[n] + band);
    }
}

double horizontalSpeed(const FlowState& f, int c) { return std::sqrt(f.Cu[c] * f.Cu[c] + f.Cv[c] * f.Cv[c]); }

void verticalFluxLimit(Model& m) {
    const Grid& g = m.grid;
    FlowState& f = m.flow;
    const int option = m.par.SurfaceFluxLimit;
    for (int s = g.SurfRangeFirst; s <= g.SurfRangeLast; ++s) {
        const int c1 = g.Fcell1[s], c2 = g.Fcell2[s];
        // Only faces between two cells where either side is a top side are limited.
        if (c1 <= 0 || c2 <= 0 || (g.Ftype1[s] != SideTop && g.Ftype2[s] != SideTop)) continue;
        const double uh = horizontalSpeed(f, c1) + horizontalSpeed(f, c2);
        double L = 0.0;
        if (option == 1) {
            // For example, speeds summing to 2 give L = 0.1.
            L = 0.05 * uh;
        } else if (option == 2) {
            // A cell without length in i leaves its surface unlimited.
            if (!(g.Cidist[c1] > 0.0)) continue;
            L = 0.5 * g.Ckdist[c1] / g.Cidist[c1] * uh;
        } else {
            const double q = (g.Ckdist[c1] + g.Ckdist[c2]) / (g.Cidist[c1] + g.Cjdist[c1] + g.Cidist[c2] + g.Cjdist[c2]);
            // Faces where the height-to-width ratio q is 0.01 or more are left unlimited.
            if (!(q < 0.01)) continue;
            L = 0.5 * q * uh;
        }
        f.Cw[c1] = std::clamp(f.Cw[c1], -L, L);
        f.Cw[c2] = std::clamp(f.Cw[c2], -L, L);
        // The face flux bound is 1000 × area × L.
        const double F = 1000.0 * g.Farea[s] * L;
        f.Fflux[s] = std::clamp(f.Fflux[s], -F, F);
    }
}

}  // namespace

void LimitPressureFluxes(Model& m) {
    if (m.par.ParamF136 > 1e-20) pressureBand(m);
    const int option = m.par.SurfaceFluxLimit;
    if (option >= 1 && option <= 3) verticalFluxLimit(m);
}

}  // namespace vemto
