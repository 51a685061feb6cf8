// The vertical fluxes of the hydrostatic run from the net horizontal inflow of each cell, on a
// channel whose first plan row has columns of one cell and the others columns of three.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/flow_fixture.h"
#include "flow/drivers/column_drivers.h"

namespace vemto {
namespace {

using test::FlowCase;

struct Columns : FlowCase {
    explicit Columns(int option)
        : FlowCase(3, 2, [](int i, int) { return i == 1 ? 1 : 3; }, [option](Parameters& p) {
              p.VerticalFromContinuity = option;
          }) {
        Grid& g = m.grid;
        // Net horizontal inflows; in every column of three cells they sum to `total`.
        for (int c = 1; c <= g.NoCells; ++c) {
            const int up = g.Ccellt[c], down = g.Ccellb[c];
            m.eq.Csource[c] = up == 0 && down == 0 ? 5.0 : up == 0 ? 3.0 + c : down == 0 ? -1.0 - c : -2.0;
        }
        for (int s = 1; s <= g.NoSurfaces; ++s) m.flow.Fflux[s] = 0.0;
        fill(m.flow.Cw, [](int) { return 0.25; });
        // The faces of the one-cell columns carry a flux that none of the options may touch.
        for (int c = 1; c <= g.NoCells; ++c)
            if (single(c)) m.flow.Fflux[g.Csurft[c]] = m.flow.Fflux[g.Csurfb[c]] = 7.0;
    }
    bool single(int c) const { return m.grid.Ccellt[c] == 0 && m.grid.Ccellb[c] == 0; }
    // Net outflow of cell c: vertical outflow less the horizontal inflow.
    double defect(int c, const Array1<double>& S) const {
        const Grid& g = m.grid;
        return m.flow.Fflux[g.Csurft[c]] - m.flow.Fflux[g.Csurfb[c]] - S[c];
    }
    double area(int c) const { return m.grid.Farea[m.grid.Csurft[c]]; }
};

// From the top down (0), from the bed up (1) and top-down after spreading the column's net
// inflow over its cells by height (4): each cell's vertical fluxes carry away its horizontal
// inflow, except at the end of the walk that keeps its flux (the bed face for 0, the surface for
// 1); with 4 the whole column balances. W is the mean of the two face fluxes. On inflows whose
// column total is 0 all three give the same fluxes. Columns of one cell are left alone.
TEST(HydrostaticVerticalFluxes, FluxesFromContinuity) {
    for (const double shift : {0.0, 1.5}) {
        Columns a(0), b(1), d(4);
        for (Columns* k : {&a, &b, &d}) {
            const Grid& g = k->m.grid;
            // Make every column of three cells sum to `shift`.
            for (int c = 1; c <= g.NoCells; ++c)
                if (g.Ccellt[c] == 0 && g.Ccellb[c] > 0) {
                    double sum = 0.0;
                    for (int x = c; x > 0; x = g.Ccellb[x]) sum += k->m.eq.Csource[x];
                    k->m.eq.Csource[c] += shift - sum;
                }
            HydrostaticVerticalFluxes(k->m);
        }
        const Grid& g = a.m.grid;
        for (int c = 1; c <= g.NoCells; ++c) {
            for (Columns* k : {&a, &b, &d}) {
                const FlowState& f = k->m.flow;
                if (k->single(c)) {
                    EXPECT_EQ(f.Fflux[g.Csurft[c]], 7.0);
                    EXPECT_EQ(f.Fflux[g.Csurfb[c]], 7.0);
                    EXPECT_EQ(f.Cw[c], 0.25);
                    continue;
                }
                EXPECT_NEAR(f.Cw[c], 0.0005 * (f.Fflux[g.Csurft[c]] + f.Fflux[g.Csurfb[c]]) / k->area(c), 1e-15) << c;
            }
            if (a.single(c)) continue;
            const bool bed = g.Ccellb[c] == 0, top = g.Ccellt[c] == 0;
            if (!bed) { EXPECT_NEAR(a.defect(c, a.m.eq.Csource), 0.0, 1e-12) << c; }
            if (!top) { EXPECT_NEAR(b.defect(c, b.m.eq.Csource), 0.0, 1e-12) << c; }
            EXPECT_NEAR(d.defect(c, d.m.eq.Csource), 0.0, 1e-12) << c;
            if (bed) { EXPECT_EQ(a.m.flow.Fflux[g.Csurfb[c]], 0.0); }
            if (top) { EXPECT_EQ(b.m.flow.Fflux[g.Csurft[c]], 0.0); }
            if (shift == 0.0) {
                EXPECT_NEAR(a.m.flow.Fflux[g.Csurft[c]], b.m.flow.Fflux[g.Csurft[c]], 1e-12) << c;
                EXPECT_NEAR(a.m.flow.Fflux[g.Csurft[c]], d.m.flow.Fflux[g.Csurft[c]], 1e-12) << c;
            }
        }
    }
}

// W from the cell's own inflow (2) and its relaxed form (3): repeated, the relaxed form settles
// on the values of the direct one. Columns of one cell are left alone by both.
TEST(HydrostaticVerticalFluxes, RelaxedFormSettlesOnTheDirectOne) {
    Columns direct(2), relaxed(3);
    HydrostaticVerticalFluxes(direct.m);
    for (int n = 0; n < 200; ++n) HydrostaticVerticalFluxes(relaxed.m);
    const Grid& g = direct.m.grid;
    for (int c = 1; c <= g.NoCells; ++c) {
        EXPECT_NEAR(relaxed.m.flow.Cw[c], direct.m.flow.Cw[c], 1e-12) << c;
        EXPECT_NEAR(relaxed.m.flow.Fflux[g.Csurft[c]], direct.m.flow.Fflux[g.Csurft[c]], 1e-9) << c;
        if (direct.single(c)) {
            EXPECT_EQ(direct.m.flow.Cw[c], 0.25);
            EXPECT_EQ(relaxed.m.flow.Fflux[g.Csurft[c]], 7.0);
        } else {
            EXPECT_NEAR(direct.m.flow.Cw[c], -0.001 * direct.m.eq.Csource[c] / direct.area(c), 1e-15) << c;
        }
    }
}

}  // namespace
}  // namespace vemto
