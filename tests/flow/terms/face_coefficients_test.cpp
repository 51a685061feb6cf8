#include "flow/terms/face_coefficients.h"

#include <gtest/gtest.h>

#include <cmath>

#include "flow/flow_fixture.h"

namespace vemto {
namespace {

using test::FlowCase;

int findSurface(const Grid& g, int type1, bool interior) {
    for (int s = 1; s <= g.NoSurfaces; ++s)
        if (g.Ftype1[s] == type1 && (g.Fcell1[s] > 0 && g.Fcell2[s] > 0) == interior) return s;
    return 0;
}

// Form 9 with E = 6.5e7, nu = 0.4: E A / ((1 - nu^2) d) across side faces and E A / ((2 + nu) d)
// across top faces, exchanged for component 3; boundary surfaces give 0; another form writes
// nothing.
TEST(StressFaceCoefficients, FormNineValuesAndOtherForms) {
    for (int eq : {1, 3}) {
        FlowCase f(3, 1, 2);
        Model& m = f.m;
        Grid& g = m.grid;
        m.eq.iEquation = eq;
        StressFaceCoefficients(m, eq, 1, g.NoSurfaces);
        const double E = 6.5e7, nu = 0.4;
        const int se = findSurface(g, SideEast, true), st = findSurface(g, SideTop, true);
        const double he = E * g.Farea[se] / ((1 - nu * nu) * (g.Fweight1[se] + g.Fweight2[se]));
        const double ve = E * g.Farea[se] / ((2 + nu) * (g.Fweight1[se] + g.Fweight2[se]));
        EXPECT_NEAR(m.eq.Cae[g.Fcell1[se]], eq == 3 ? ve : he, 1e-6);
        EXPECT_NEAR(m.eq.Caw[g.Fcell2[se]], eq == 3 ? ve : he, 1e-6);
        const double vt = E * g.Farea[st] / ((2 + nu) * (g.Fweight1[st] + g.Fweight2[st]));
        const double ht = E * g.Farea[st] / ((1 - nu * nu) * (g.Fweight1[st] + g.Fweight2[st]));
        EXPECT_NEAR(m.eq.Cat[g.Fcell1[st]], eq == 3 ? ht : vt, 1e-6);
        EXPECT_NEAR(m.eq.Cab[g.Fcell2[st]], eq == 3 ? ht : vt, 1e-6);
        for (int s = 1; s <= g.NoSurfaces; ++s) {
            if (g.Fcell2[s] != 0 || g.Fcell1[s] == 0) continue;
            if (g.Ftype1[s] == SideEast) {
                EXPECT_EQ(m.eq.Cae[g.Fcell1[s]], 0.0);
            }
            if (g.Ftype1[s] == SideTop) {
                EXPECT_EQ(m.eq.Cat[g.Fcell1[s]], 0.0);
            }
        }
    }
    FlowCase f(2, 1, 1, [](Parameters& p) { p.StressFaceType = 7; });
    Model& m = f.m;
    m.grid.Cidist[0] = 5.0;
    f.fill(m.eq.Cae, [](int) { return 3.0; });
    StressFaceCoefficients(m, 1, 1, m.grid.NoSurfaces);
    for (int c = 1; c <= m.grid.NoCells; ++c) EXPECT_EQ(m.eq.Cae[c], 3.0);
    EXPECT_EQ(m.grid.Cidist[0], 0.0);
}

// Settling through a vertical surface of 2 m2 at 0.01 m/s with no flow: F = -20 kg/s, the lower
// cell's Cat gets 20 + D and the upper cell's Cab gets D; F 61 = 0.5 halves all coefficients once.
TEST(SedimentFaceCoefficients, SettlingFluxAndTimeWeighting) {
    for (double v : {0.0, 0.5}) {
        FlowCase f(1, 1, 2, [&](Parameters& p) {
            p.TurbulenceModel = 6;
            p.ConstDiffVert = 0.0;
            p.ConstDiffHoriz = 0.0;
            p.MinGamma = 0.0;
            p.FallVelocity[1] = 0.01;
            p.TimeStep = v > 0 ? 1.0 : 0.0;
            p.TimeWeighting = v;
        }, 1.0, 2.0, 1.0);
        Model& m = f.m;
        Grid& g = m.grid;
        m.eq.iEquation = 7;
        const int s = findSurface(g, SideTop, true);
        ASSERT_NEAR(g.FareaZ[s], 2.0, 1e-12);
        SedimentFaceCoefficients(m, 1, g.NoSurfaces);
        const double scale = 1.0 - v;
        EXPECT_NEAR(m.eq.Cat[g.Fcell1[s]], 20.0 * scale, 1e-9) << v;
        EXPECT_NEAR(m.eq.Cab[g.Fcell2[s]], 0.0, 1e-12) << v;
    }
}

// A split east face of cell P toward the two stacked cells of the next column: both neighbours'
// Caw toward P and P's two list entries from the first-order rule, and P's own Cae cleared; a count
// of 0 leaves the ordinary coefficient, and F 137 = 0 changes nothing.
TEST(SplitFaceCoefficients, FirstOrderListsAndTheSwitch) {
    for (int flag : {0, 1}) {
        FlowCase f(2, 1, 2, [&](Parameters& p) {
            p.SplitFaceFlag = 1;
            p.TurbulenceModel = 4;
        });
        Model& m = f.m;
        m.par.SplitFaceFlag = flag;
        Grid& g = m.grid;
        EquationSystem& e = m.eq;
        m.eq.iEquation = 1;
        ASSERT_TRUE(g.CsplitCountE.allocated() && e.CsplitCaE.allocated());
        int P = 1;
        while (g.Ccelle[P] == 0 || g.Ccellb[P] != 0) ++P;
        const int nb0 = g.Ccelle[P];
        ASSERT_EQ(g.Ccellt[nb0], nb0 + 1);
        f.fill(m.flow.Cgamma, [](int c) { return 1.0 + c; });
        for (int s = 1; s <= g.NoSurfaces; ++s) m.flow.Fflux[s] = 0.3 * s - 1.0;
        f.fill(e.Cae, [](int) { return 7.0; });
        f.fill(e.Caw, [](int) { return 7.0; });
        g.CsplitCountE[P] = 2;
        g.CsplitFirstE(P, 0) = nb0;
        SplitFaceCoefficients(m);
        if (flag == 0) {
            EXPECT_EQ(e.Cae[P], 7.0);
            EXPECT_EQ(e.Caw[nb0], 7.0);
            continue;
        }
        EXPECT_EQ(e.Cae[P], 0.0);
        for (int j = 0; j < 2; ++j) {
            const int nb = nb0 + j, s = g.Csurfw[nb];
            const double F = m.flow.Fflux[s], w1 = g.Fweight1[s], w2 = g.Fweight2[s];
            const double D = g.Farea[s] * (w2 * (1.0 + P) + w1 * (1.0 + nb)) / std::pow(1e-20 + w1 + w2, 2);
            const double Dp = std::max(0.0, std::pow(1.0 - 0.1 * std::min(std::fabs(F) / (D + 1e-20), 20.0), 5)) * D;
            EXPECT_NEAR(e.Caw[nb], std::max(F, 0.0) + Dp, 1e-12) << j;
            EXPECT_NEAR(e.CsplitCaE(P, j), std::max(-F, 0.0) + Dp, 1e-12) << j;
        }
        // The other cells keep their coefficients.
        EXPECT_EQ(e.Cae[P + 1], 7.0);
    }
}

}  // namespace
}  // namespace vemto
