#include "flow/steps/section_fluxes.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"

namespace vemto {

namespace {

// Calls f(c) for every cell of cross-section i of block 1: the columns j ascending, each from
// its bottom cell upwards, with the position q of the cell in its column (1 = bottom cell).
template <class F>
void forSectionCells(const Grid& g, int i, F&& f) {
    const BlockRecord& b = g.Blocks[1];
    for (int j = b.BlockJFirst; j <= b.BlockJLast; ++j) {
        if (!g.GridZ.contains(i, j, 0)) continue;
        const int bottom = static_cast<int>(g.GridZ(i, j, 0));
        if (bottom <= 0 || bottom > g.NoCells) continue;
        int q = 1;
        for (int c = bottom; c > 0; c = g.Ccellt[c], ++q) f(c, q);
    }
}

// The sum of the mass fluxes through the surfaces `side` (Csurfe or Csurfw) of section i.
double sectionSum(const Model& m, int i, const Array1<int>& side) {
    double S = 0.0;
    forSectionCells(m.grid, i, [&](int c, int) { S += m.flow.Fflux[side[c]]; });
    return S;
}

// Multiplies the flux of surface s by k; the missing surface 0 is left alone.
void scale(Model& m, int s, double k) {
    if (s > 0) m.flow.Fflux[s] *= k;
}

void scaleSection(Model& m, int i, const Array1<int>& side, double k) {
    forSectionCells(m.grid, i, [&](int c, int) { scale(m, side[c], k); });
}

// Option 1: the section flux moves towards the discharge of group 1 by at most the factor f.
// A section without flux (S = 0) has nothing to scale.
void matchDischarge(Model& m, int first, int last, double f) {
    const double Q = m.bc.DischargeGroups[1].GroupQ;
    for (int i = first; i <= last - 1; ++i) {
        const double S = sectionSum(m, i, m.grid.Csurfe);
        if (S == 0.0) continue;
        const double r = Q / S;
        if (r > f)
            scaleSection(m, i, m.grid.Csurfe, f);
        else if (r < 1.0 / f)
            scaleSection(m, i, m.grid.Csurfe, 1.0 / f);
    }
}

// Option 2: the vertical fluxes of a cell are cut back to f times its horizontal flux, but by no
// more than a factor 100. A cell without horizontal flux has an unbounded ratio and takes the
// largest cut; one without any flux is left alone.
void limitVertical(Model& m, int first, int last, double f) {
    const Grid& g = m.grid;
    const Array1<double>& F = m.flow.Fflux;
    for (int i = first; i <= last - 1; ++i)
        forSectionCells(g, i, [&](int c, int) {
            const double num = std::fabs(F[g.Csurft[c]] + F[g.Csurfb[c]]);
            const double den = std::fabs(F[g.Csurfe[c]] + F[g.Csurfw[c]]);
            if (num == 0.0) return;
            const double k = den == 0.0 ? 0.01 : num / den > f ? std::max(0.01, f / (num / den)) : 1.0;
            if (k == 1.0) return;
            scale(m, g.Csurft[c], k);
            scale(m, g.Csurfb[c], k);
        });
}

// Option 3: the east and west fluxes of a section are raised to the larger of the two sums when
// they differ by more than the factor f. A section whose east or west sum is 0 has no finite
// ratio and is left alone.
void balanceSections(Model& m, int first, int last, double f) {
    const Grid& g = m.grid;
    for (int i = first + 1; i <= last - 2; ++i) {
        const double Se = sectionSum(m, i, g.Csurfe), Sw = sectionSum(m, i, g.Csurfw);
        if (Se == 0.0 || Sw == 0.0) continue;
        if (Sw / Se > f) scaleSection(m, i, g.Csurfe, Sw / Se);
        if (Se / Sw > f) scaleSection(m, i, g.Csurfw, Se / Sw);
    }
}

// Option 4: from the twelfth cell of a column upwards the east flux and U are kept at least at
// the velocity f (m/s).
void minimumUpperVelocity(Model& m, int first, int last, double f) {
    const Grid& g = m.grid;
    FlowState& v = m.flow;
    for (int i = first; i <= last - 1; ++i)
        forSectionCells(g, i, [&](int c, int q) {
            if (q < 12) return;
            const int s = g.Csurfe[c];
            if (s > 0) v.Fflux[s] = std::max(v.Fflux[s], 1000.0 * f * g.Farea[s]);
            v.Cu[c] = std::max(v.Cu[c], f);
        });
}

// Option 5: the horizontal fluxes of a cell whose vertical flux exceeds f times its horizontal
// one are raised by the excess of the ratio. A cell without horizontal flux has no finite ratio
// and is left alone.
void raiseHorizontal(Model& m, int first, int last, double f) {
    const Grid& g = m.grid;
    const Array1<double>& F = m.flow.Fflux;
    for (int i = first; i <= last - 1; ++i)
        forSectionCells(g, i, [&](int c, int) {
            const double den = std::fabs(F[g.Csurfw[c]] + F[g.Csurfe[c]]);
            if (den == 0.0) return;
            const double r = std::fabs(F[g.Csurfb[c]] + F[g.Csurft[c]]) / den;
            if (!(r > f)) return;
            scale(m, g.Csurfe[c], 1.0 + r - f);
            scale(m, g.Csurfw[c], 1.0 + r - f);
        });
}

}  // namespace

void LimitSectionFluxes(Model& m, int iFirst, int iLast) {
    const double f = m.par.FluxLimiterFactor;
    if (iFirst >= iLast || m.grid.NoBlocks < 1 || !m.grid.GridZ.allocated()) return;
    switch (m.par.FluxLimiterOption) {
        case 1: matchDischarge(m, iFirst, iLast, f); break;
        case 2: limitVertical(m, iFirst, iLast, f); break;
        case 3: balanceSections(m, iFirst, iLast, f); break;
        case 4: minimumUpperVelocity(m, iFirst, iLast, f); break;
        case 5: raiseHorizontal(m, iFirst, iLast, f); break;
        default: break;
    }
}

}  // namespace vemto
