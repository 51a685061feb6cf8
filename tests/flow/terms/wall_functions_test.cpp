#include <gtest/gtest.h>

#include <cmath>

#include "grid/surface_flags.h"
#include "flow/flow_fixture.h"
#include "flow/terms/wall_functions.h"
#include "hooks/wall_hook.h"

namespace vemto {
namespace {

using test::FlowCase;

double hookResult = 0.0;
int hookOption = 0;
double hookValue(int option, double, double) {
    hookOption = option;
    return hookResult;
}

// The laws of F 15 and the library hook of F 120.
TEST(LawOfTheWall, TypesAndHook) {
    Model m;
    m.par.MinUplus = 1.0;
    m.par.WallLawType = 0;
    EXPECT_EQ(LawOfTheWall(m, 100.0, 1.0 / 30.0), 1.0);
    EXPECT_DOUBLE_EQ(LawOfTheWall(m, 100.0, 10.0), 2.5 * std::log(300.0));
    m.par.WallLawType = 5;
    EXPECT_EQ(LawOfTheWall(m, 11.62, 1.0), 11.62);
    EXPECT_NEAR(LawOfTheWall(m, 11.63, 1.0), 11.62, 0.01);
    m.par.WallLawType = 8;
    for (double ksplus : {1.0, 10.0, 200.0}) {
        const double r = 5.0 / ksplus, lk = std::log(ksplus);
        double g = ksplus < 2.25  ? 2.5 * std::log(45.0)
                   : ksplus > 90 ? 2.5 * std::log(30.0 * r)
                                 : 2.5 * std::log(5.0) + 5.5 + std::sin((lk - 0.811) * 0.4258) * (3.0 - 2.5 * lk);
        EXPECT_DOUBLE_EQ(LawOfTheWall(m, 5.0, r), std::max(0.025, g * 5.0 / 11.7)) << ksplus;
    }
    // F 120 sets type 1000: without a law of its own it keeps the rough law.
    m.par.WallLawType = 1000;
    EXPECT_DOUBLE_EQ(LawOfTheWall(m, 100.0, 10.0), 2.5 * std::log(300.0));
    m.par.WallLawType = 0;
    m.par.WallLawHookOption = 3;
    wallHooks().computeWallLaws = hookValue;
    hookResult = 7.5;
    EXPECT_EQ(LawOfTheWall(m, 100.0, 10.0), 7.5);
    EXPECT_EQ(hookOption, 3);
    hookResult = 0.0;  // no use as u+
    EXPECT_DOUBLE_EQ(LawOfTheWall(m, 100.0, 10.0), 2.5 * std::log(300.0));
    wallHooks().computeWallLaws = nullptr;
}

// One cell 0.2 m high with walls at its top and bottom (y = 0.1 m, ks = 0.01 m, k = 0.01, faces of
// 1 m2): the rough law gives each wall a = 0.4 F / ln(30 y / ks), F = 31.62 sqrt(300 k); the
// momentum equations get two terms, k and epsilon one for the vertical direction; model 15
// leaves epsilon cleared, the pressure correction only cleared.
TEST(WallFunctions, TermsPerSurfaceAndPerDirection) {
    for (int model : {0, 15}) {
        FlowCase f(1, 1, 1, [&](Parameters& p) { p.TurbulenceModel = model; }, 0.2);
        Model& m = f.m;
        Grid& g = m.grid;
        const int c = 1;
        for (int s = 1; s <= g.NoSurfaces; ++s) g.Fflagflow[s] = 0;
        g.Fflagflow[g.Csurft[c]] = g.Fflagflow[g.Csurfb[c]] = -1;
        MarkWallCells(g);
        g.Croughness[c] = 0.01;
        m.flow.Ckinen[c] = 0.01;
        m.flow.Cu[c] = 0.3;
        ASSERT_DOUBLE_EQ(g.Ckdist[c], 0.1);
        const double F = 31.62 * std::sqrt(300.0 * 0.01);
        const double a = 0.4 * F / std::log(30.0 * 0.1 / 0.01);
        const double uplus = 2.5 * std::log(300.0);
        struct Case {
            int eq;
            double cap, source;
        };
        const double epsCap = model == 15 ? 0.0 : 1e30;
        const double epsSource = model == 15 ? 0.0 : 1.643e29 * 0.01 * 0.1 / (0.4 * 0.1);
        for (const Case& k : {Case{1, 2.0 * a, 0.0}, Case{3, 2.0 * a, 0.0}, Case{4, 0.0, 0.0},
                              Case{5, std::pow(0.09, 0.75) * 1000.0 * 0.1 * uplus / 0.1 * g.Cvolume[c],
                                   F / uplus * 0.09 / 0.1 * g.Cvolume[c]},
                              Case{6, epsCap, epsSource}}) {
            m.eq.iEquation = k.eq;
            m.eq.Cap[c] = 5.0;
            m.eq.Csource[c] = 5.0;
            WallFunctions(m, 1, 1);
            EXPECT_NEAR(m.eq.Cap[c], k.cap, 1e-12 * std::fabs(k.cap)) << model << " " << k.eq;
            EXPECT_NEAR(m.eq.Csource[c], k.source, 1e-12 * std::fabs(k.source) + 1e-15) << model << " " << k.eq;
        }
    }
}

// With k = 0 the smooth law gives u+ = 0: the friction takes the viscous limit 1000 nu / y. F 120
// without a wall-law library ends the run.
TEST(WallFunctions, ViscousLimitAndMissingLibrary) {
    FlowCase f(1, 1, 1, [](Parameters& p) { p.WallLawType = 5; }, 0.2);
    Model& m = f.m;
    Grid& g = m.grid;
    for (int s = 1; s <= g.NoSurfaces; ++s) g.Fflagflow[s] = 0;
    g.Fflagflow[g.Csurfb[1]] = -1;
    MarkWallCells(g);
    g.Croughness[1] = 0.01;
    m.eq.iEquation = 1;
    WallFunctions(m, 1, 1);
    EXPECT_DOUBLE_EQ(m.eq.Cap[1], 1e-3 / 0.1 * g.Farea[g.Csurfb[1]]);
    m.par.WallLawHookOption = 1;
    EXPECT_EQ(test::endCodeOf(m, [](Model& x) { WallFunctions(x, 1, 1); }), -1);
}

}  // namespace
}  // namespace vemto
