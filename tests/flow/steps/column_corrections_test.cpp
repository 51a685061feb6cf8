#include <gtest/gtest.h>

#include "flow/steps/column_corrections.h"
#include "flow/flow_fixture.h"
#include "flow/steps/froude_limit.h"
#include "flow/steps/column_corrections.h"
#include "flow/steps/vertical_fluxes.h"

namespace vemto {
namespace {

using test::FlowCase;

// Codes 1 to 4: with r = 1 the two cut faces carry their mean and the cell's net flux through
// them is 0; with r = 0 nothing changes. The second pass (code 5) runs only with F 235 above 8 and
// a solver number below 20.
TEST(RelaxTriangleFluxes, CornerCodesAndSecondPass) {
    FlowCase f(3, 3, 1, [](Parameters& p) { p.OptionF235 = 8; });
    Grid& g = f.m.grid;
    auto& F = f.m.flow.Fflux;
    const int c = 5;  // the middle cell
    const int e = g.Csurfe[c], w = g.Csurfw[c], s = g.Csurfs[c], n = g.Csurfn[c];
    auto reset = [&] {
        f.fill(F, [](int) { return 0.0; });
        for (int x = 1; x <= g.NoSurfaces; ++x) F[x] = 0.1 * x;
        F[e] = 3.0;
        F[w] = 1.0;
        F[s] = -2.0;
        F[n] = 5.0;
    };
    // Net outflow through the code's pair of faces (Fcell1 of e and n, Fcell2 of w and s).
    const struct {
        int code;
        double mean;
        double (*net)(double e, double w, double s, double n);
    } codes[] = {{1, (5.0 - 3.0) * 0.5, [](double e, double, double, double n) { return e + n; }},
                 {2, (1.0 + 5.0) * 0.5, [](double, double w, double, double n) { return n - w; }},
                 {3, (-2.0 - 1.0) * 0.5, [](double, double w, double s, double) { return -s - w; }},
                 {4, (3.0 - 2.0) * 0.5, [](double e, double, double s, double) { return e - s; }}};
    for (const auto& k : codes) {
        reset();
        g.Ctrekant[c] = k.code;
        f.m.par.TriangleFluxRelax = 1.0;
        RelaxTriangleFluxes(f.m, 1, g.NoCells);
        EXPECT_NEAR(k.net(F[e], F[w], F[s], F[n]), 0.0, 1e-12) << k.code;
        EXPECT_NEAR(k.code <= 2 ? F[n] : F[s], k.mean, 1e-12) << k.code;
        reset();
        f.m.par.TriangleFluxRelax = 0.0;
        RelaxTriangleFluxes(f.m, 1, g.NoCells);
        EXPECT_EQ(F[e], 3.0);
        EXPECT_EQ(F[n], 5.0);
    }
    g.Ctrekant[c] = 5;
    f.m.par.TriangleFluxRelax = 1.0;
    const int x = g.Csurfn[g.Ccelle[c]];
    reset();
    const double fx = F[x];
    RelaxTriangleFluxes(f.m, 1, g.NoCells);
    EXPECT_EQ(F[n], 5.0);  // F 235 = 8: first pass only
    f.m.par.OptionF235 = 9;
    RelaxTriangleFluxes(f.m, 1, g.NoCells);
    const double t = (5.0 - 3.0 - fx) * 0.3333;
    EXPECT_NEAR(F[n], t, 1e-12);
    EXPECT_NEAR(F[e], -t, 1e-12);
    EXPECT_NEAR(F[x], -t, 1e-12);
    reset();
    f.m.par.SolverNumber = 20;
    RelaxTriangleFluxes(f.m, 1, g.NoCells);
    EXPECT_EQ(F[n], 5.0);
}

// Variant 3, two cells with defects 2 and 3 (top first): bottom-face fluxes -2 and -5, W the mean
// of the two faces in m3/s per area. Variant 5, three cells with defects 1, 2, 4 (bed first):
// top-face fluxes 1 and 3 of the two lower cells.
TEST(VerticalFluxesFromContinuity, ExamplesOfVariants3And5) {
    FlowCase two(1, 1, 2, [](Parameters& p) { p.VerticalFromContinuity = 3; }, 1.0, 2.0, 1.0);
    Grid& g = two.m.grid;
    auto& F = two.m.flow.Fflux;
    two.m.eq.Csource[2] = 2.0;
    two.m.eq.Csource[1] = 3.0;
    F[g.Csurft[2]] = 0.7;
    VerticalFluxesFromContinuity(two.m);
    EXPECT_DOUBLE_EQ(F[g.Csurfb[2]], -2.0);
    EXPECT_DOUBLE_EQ(F[g.Csurfb[1]], -5.0);
    EXPECT_DOUBLE_EQ(F[g.Csurft[2]], 0.7);  // the free-surface face stays
    EXPECT_DOUBLE_EQ(two.m.flow.Cw[1], (-2.0 - 5.0) * 0.0005 / 2.0);
    EXPECT_DOUBLE_EQ(two.m.flow.Cw[2], (0.7 - 2.0) * 0.0005 / 2.0);

    FlowCase three(1, 1, 3, [](Parameters& p) { p.VerticalFromContinuity = 5; });
    Grid& h = three.m.grid;
    three.m.eq.Csource[1] = 1.0;
    three.m.eq.Csource[2] = 2.0;
    three.m.eq.Csource[3] = 4.0;
    VerticalFluxesFromContinuity(three.m);
    EXPECT_DOUBLE_EQ(three.m.flow.Fflux[h.Csurft[1]], 1.0);
    EXPECT_DOUBLE_EQ(three.m.flow.Fflux[h.Csurft[2]], 3.0);
}

// Variant 4 scales the positive and the negative defects to the same total, so the flux leaving
// the column's bed (variant 1 relaxation from 0) is 0.2 times their difference: 0.
TEST(VerticalFluxesFromContinuity, Variant4BalancesTheDefects) {
    FlowCase f(1, 1, 3, [](Parameters& p) { p.VerticalFromContinuity = 4; });
    Grid& g = f.m.grid;
    f.m.eq.Csource[1] = -1.0;
    f.m.eq.Csource[2] = 3.0;
    f.m.eq.Csource[3] = -4.0;
    VerticalFluxesFromContinuity(f.m);
    EXPECT_NEAR(f.m.eq.Csource[2], 3.0 * 4.0 / (3.0 + 1e-10), 1e-9);
    EXPECT_NEAR(f.m.eq.Csource[1] + f.m.eq.Csource[2] + f.m.eq.Csource[3], 0.0, 1e-9);
    EXPECT_NEAR(f.m.flow.Fflux[g.Csurfb[1]], 0.0, 1e-9);
}

// A one-cell column is left alone by every variant.
TEST(VerticalFluxesFromContinuity, OneCellColumnLeftAlone) {
    for (int v = 1; v <= 5; ++v) {
        FlowCase f(1, 1, 1, [v](Parameters& p) { p.VerticalFromContinuity = v; });
        const Grid& g = f.m.grid;
        f.m.eq.Csource[1] = 7.0;
        f.m.flow.Cw[1] = 0.25;
        f.m.flow.Fflux[g.Csurft[1]] = 1.5;
        f.m.flow.Fflux[g.Csurfb[1]] = -0.5;
        VerticalFluxesFromContinuity(f.m);
        EXPECT_EQ(f.m.flow.Cw[1], 0.25) << v;
        EXPECT_EQ(f.m.flow.Fflux[g.Csurft[1]], 1.5) << v;
        EXPECT_EQ(f.m.flow.Fflux[g.Csurfb[1]], -0.5) << v;
    }
}

// A column of depth 1 m is averaged at a mean speed of 3.2 m/s (u^2 = 10.24 > 9.81), not at 3.1.
TEST(FroudeLimit, ActsBetweenTheTwoSpeeds) {
    for (const double u : {3.2, 3.1}) {
        FlowCase f(1, 1, 2, [](Parameters& p) { p.FroudeLimitOn = 1; }, 1.0);
        f.m.eq.Cf = f.m.flow.Ckinen;
        f.m.flow.Cu[1] = u - 0.5;
        f.m.flow.Cu[2] = u + 0.5;
        f.m.flow.Cpres[1] = 9000.0;
        f.m.flow.Cpres[2] = 3000.0;
        f.m.flow.Ckinen[1] = 0.01;
        f.m.flow.Ckinen[2] = 0.03;
        FroudeLimit(f.m);
        const bool averaged = u > 3.15;
        EXPECT_EQ(f.m.flow.Cpres[1], averaged ? 6000.0 : 9000.0) << u;
        EXPECT_EQ(f.m.flow.Cpres[2], averaged ? 6000.0 : 3000.0) << u;
        EXPECT_DOUBLE_EQ(f.m.flow.Ckinen[2], averaged ? 0.02 : 0.03) << u;
    }
}

// g = 0.5, a coarse cell of 8 m3 with value 1 and two nested cells of 2 m3 with value 3: Cap 8,
// Csource 16, new value 1.5. A multigrid level record over the same cells is not a block of the
// grid and changes nothing (blending the coarse cell twice would give 1.75).
TEST(BlockCouplingSource, CoarseCellMovesTowardsItsNestedCells) {
    for (const bool multigridRecord : {false, true}) {
        FlowCase f(3, 1, 1);
        Grid& g = f.m.grid;
        g.NoBlocks = 2;
        g.Blocks[1].BlockFirstCell = g.Blocks[1].BlockLastCell = 1;
        g.Blocks[2].BlockNestLevel = 1;
        g.Blocks[2].BlockFirstCell = 2;
        g.Blocks[2].BlockLastCell = 3;
        g.MaxNestLevel = 1;
        if (multigridRecord) {
            g.NoBlocks = 3;
            g.Blocks[3].BlockExtra = 2;
            g.Blocks[3].BlockFirstCell = 1;
            g.Blocks[3].BlockLastCell = 3;
        }
        g.Cvolume[1] = 8.0;
        g.Cvolume[2] = g.Cvolume[3] = 2.0;
        g.CnestPartner[2] = g.CnestPartner[3] = 1;
        auto& u = f.m.flow.Cu;
        u[1] = 1.0;
        u[2] = u[3] = 3.0;
        f.m.eq.Cap[1] = 99.0;
        BlockCouplingSource(f.m);
        EXPECT_DOUBLE_EQ(f.m.eq.Cap[1], 8.0);
        EXPECT_DOUBLE_EQ(f.m.eq.Csource[1], 16.0);
        EXPECT_DOUBLE_EQ(u[1], 1.5) << multigridRecord;
        EXPECT_DOUBLE_EQ(u[2], 3.0);
    }
}

}  // namespace
}  // namespace vemto
