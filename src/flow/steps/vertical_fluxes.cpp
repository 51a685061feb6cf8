#include "flow/steps/vertical_fluxes.h"

#include "model/model.h"

namespace vemto {

namespace {

// The surface fluxes and the continuity defects (kg/s, net inflow positive) of one column.
struct ColumnWork {
    const Grid& g;
    Array1<double>& F;
    Array1<double>& W;
    Array1<double>& S;

    void setFlux(int s, double v) const {
        if (s > 0) F[s] = v;
    }
    double flux(int s) const { return F[s]; }
    // W from the mean of the top and bottom face fluxes (kg/s to m3/s, halved).
    void meanW(int c) const {
        const int t = g.Csurft[c], b = g.Csurfb[c];
        W[c] = (F[t] + F[b]) * 0.0005 / g.Farea[t];
    }
};

// Variant 4: the positive and the negative defects of the column scaled so that both sum to the
// mean of their magnitudes; the scaled defects stay in Csource.
void balanceDefects(const ColumnWork& w, int top) {
    double P = 0.0, M = 0.0;
    for (int c = top; c > 0; c = w.g.Ccellb[c]) {
        if (w.S[c] > 0.0) P += w.S[c];
        else M -= w.S[c];
    }
    const double h = (P + M) * 0.5;
    for (int c = top; c > 0; c = w.g.Ccellb[c]) {
        if (w.S[c] > 0.0) w.S[c] *= h / (P + 1e-10);
        else if (w.S[c] < 0.0) w.S[c] *= h / (M + 1e-10);
    }
}

// Variants 1, 3 and 4, from the top cell down: the bottom face of each cell carries the defects
// of the cells above it (relaxed by 0.8 for 1 and 4).
void topDown(const ColumnWork& w, int top, int variant) {
    const Grid& g = w.g;
    if (variant == 4) balanceDefects(w, top);
    const bool relaxed = variant != 3;
    double s = 0.0;
    for (int c = top; c > 0; c = g.Ccellb[c]) {
        s -= w.S[c];
        const int b = g.Csurfb[c];
        w.setFlux(b, relaxed ? 0.8 * w.flux(b) + 0.2 * s : s);
        if (variant == 1) {
            const int t = g.Csurft[c];
            w.W[c] = 0.8 * w.W[c] + (w.F[t] + w.F[b]) * 0.0001 / g.Farea[t];
        } else {
            w.meanW(c);
        }
    }
}

// Variants 2 and 5, from the bed cell up.
void bottomUp(const ColumnWork& w, int bed, int variant) {
    const Grid& g = w.g;
    if (variant == 2) {
        for (int c = bed; c > 0; c = g.Ccellt[c]) w.W[c] = -0.001 * w.S[c] / g.Farea[g.Csurft[c]];
        for (int c = bed; g.Ccellt[c] > 0; c = g.Ccellt[c]) {
            const int t = g.Csurft[c];
            w.setFlux(t, (w.W[c] + w.W[g.Ccellt[c]]) * 500.0 * g.Farea[t]);
        }
        return;
    }
    double s = 0.0;
    for (int c = bed; g.Ccellt[c] > 0; c = g.Ccellt[c]) {
        s += w.S[c];
        w.setFlux(g.Csurft[c], s);
    }
    for (int c = bed; c > 0; c = g.Ccellt[c]) w.meanW(c);
}

}  // namespace

void VerticalFluxesFromContinuity(Model& m) {
    const Grid& g = m.grid;
    const int variant = m.par.VerticalFromContinuity;
    if (variant < 1 || variant > 5) return;
    const ColumnWork w{g, m.flow.Fflux, m.flow.Cw, m.eq.Csource};
    const bool fromTop = variant == 1 || variant == 3 || variant == 4;
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
        if (fromTop && g.Ccellt[c] == 0 && g.Ccellb[c] > 0) topDown(w, c, variant);
        if (!fromTop && g.Ccellb[c] == 0 && g.Ccellt[c] > 0) bottomUp(w, c, variant);
    }
}

}  // namespace vemto
