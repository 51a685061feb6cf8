// The weight of a neighbouring water column in the level equations, and the scan of a solved level
// equation for implausible values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "flow/flow_fixture.h"
#include "flow/surface/surface_coefficients.h"
#include "hooks/freesurf_hook.h"
#include "solvers/surface_value_checks.h"

namespace vemto {
namespace {

struct CoeffCase {
    int F36, F278, smoothOption;
    double c, d, expected;
};

// The default formula (continuous where its pieces change), the seven-formula of F 36 = 7, some of
// the F 278 formulas and the F 154 = 5 offset.
TEST(ComputeCoeffSurf, FormulasAndTheirEdges) {
    const CoeffCase cases[] = {
        {0, 0, 0, 0.0, 0.5, 0.0},                         // across the flow
        {0, 0, 0, 0.5, 1.0, 0.0},                         // Froude number exactly 1
        {0, 0, 0, -0.2, 2.0, 0.4},                        // upstream, supercritical
        {0, 0, 0, -0.1, 2.0, 5 * 0.01 * 2.0},             // the quadratic piece
        {0, 0, 0, 0.05, 0.5, 10 * 0.0025 / 0.5 + 0.03},   // downstream, subcritical
        {0, 0, 0, 0.5, 0.5, 0.5 / 0.5 + 0.03},
        {0, 0, 0, -0.5, 0.5, 0.0},                        // upstream in subcritical flow
        {4, 0, 0, 0.5, 0.5, 0.5 / 0.5 + 0.03},            // every option but 7 takes the default
        {7, 0, 0, 0.0, 0.5, 0.0},
        {7, 0, 0, -0.5, 1.5, 0.5 * 0.5},                  // faded in above Froude number 1
        {7, 0, 0, -0.5, 3.0, 0.5},
        {7, 0, 0, 0.5, 0.5, 0.5 * (4 - 2) + 0.03},        // faded out towards Froude number 1
        {7, 0, 0, 0.5, 0.9, 0.5 + 0.03},
        {7, 1, 0, 0.5, 0.4, 0.3},
        {7, 4, 0, -0.5, 1.0, 0.0},
        {7, 7, 0, -0.6, 3.0, 2.0 * 0.36},
        {7, 14, 0, 1.0, 0.0, 10.0},                       // max(0.5 (1 + tanh(-20)), 1 / 0.1)
        {7, 15, 0, 0.5, 1.2, 0.5 * (1 + std::tanh(-10.0))},  // F 351 second value 1: no band above 1
        {7, 18, 0, 0.5, 0.5, 0.0},                        // no such formula
        {7, 18, 5, 0.5, 0.5, 0.25},                       // ... plus the F 154 offset
        {0, 0, 5, 0.0, 0.5, 0.25},
    };
    Model m;
    m.par.SmoothFactor = 0.25;
    for (const CoeffCase& k : cases) {
        m.par.FreeSurfaceOption = k.F36;
        m.par.OptionF278 = k.F278;
        m.par.SmoothOption = k.smoothOption;
        EXPECT_NEAR(ComputeCoeffSurf(m, k.c, k.d), k.expected, 1e-12)
            << "F 36 " << k.F36 << ", F 278 " << k.F278 << ", c " << k.c << ", d " << k.d;
    }
}

// A column at rest (Froude number 0) gives a finite weight for a neighbour downstream.
TEST(ComputeCoeffSurf, ColumnAtRestStaysFinite) {
    Model m;
    EXPECT_TRUE(std::isfinite(ComputeCoeffSurf(m, 0.5, 0.0)));
    EXPECT_EQ(ComputeCoeffSurf(m, 0.0, 0.0), 0.0);
}

// F 116 above 10 returns the library's weight unchanged (no F 154 offset); without a library the
// built-in formula serves.
TEST(ComputeCoeffSurf, LibraryWeightAboveF116Ten) {
    Model m;
    m.par.SurfDllOption = 11;
    m.par.SmoothOption = 5;
    m.par.SmoothFactor = 1.0;
    EXPECT_NEAR(ComputeCoeffSurf(m, -0.2, 2.0), 1.4, 1e-12);
    freeSurfaceHooks().computeCoeffSurfDLL = [](double c, double d) { return 100.0 * c + d; };
    EXPECT_NEAR(ComputeCoeffSurf(m, -0.2, 2.0), -18.0, 1e-12);
    freeSurfaceHooks().computeCoeffSurfDLL = nullptr;
}

// On a channel of 3 x 2 columns of 2 cells: nothing for plausible rows, the four lines for a
// not-a-number value and for a negative neighbour coefficient, and for location 9 the cell range of
// the one block record there is (not twelve).
TEST(WarnSurfaceValues, ReportsStrangeRowsAndExistingBlocks) {
    test::FlowCase fc(3, 2, 2, [](Parameters& p) { p.FreeSurfaceOption = 8; });
    Model& m = fc.m;
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    e.Cf = m.eq.CfStorage;
    for (int c = 1; c <= g.NoCells; ++c) {
        e.Cap[c] = 1.0, e.Cae[c] = e.Caw[c] = e.Cas[c] = e.Can[c] = 0.25, e.Csource[c] = 0.0;
        e.Cf[c] = 0.01;
        m.flow.Bfroude[g.Cbedcell[c]] = 0.3;
    }
    WarnSurfaceValues(m, 3);
    EXPECT_EQ(fc.dir.read("boogie"), "");

    int bottoms[2] = {0, 0}, n = 0;
    for (int c = 1; c <= g.NoCells && n < 2; ++c)
        if (g.Ccellb[c] == 0) bottoms[n++] = c;
    e.Cf[bottoms[0]] = std::numeric_limits<double>::quiet_NaN();
    e.Caw[bottoms[1]] = -1.0;
    e.Cap[g.Ccellt[bottoms[1]]] = 0.0;  // a cell above the bottom is never looked at
    WarnSurfaceValues(m, 9);
    const std::string expected =
        format("Warning, strange values in surface algorithm, F 36 8, cell %d\n"
               "Called from location 9\n"
               "Cap, Cae, Caw, Cas, Can, Cf, Csource = 1.000000 0.250000 0.250000 0.250000 0.250000 nan 0.000000\n"
               "Froude no.: 0.300000\n",
               bottoms[0]) +
        format("Warning, strange values in surface algorithm, F 36 8, cell %d\n"
               "Called from location 9\n"
               "Cap, Cae, Caw, Cas, Can, Cf, Csource = 1.000000 0.250000 -1.000000 0.250000 0.250000 0.010000 "
               "0.000000\n"
               "Froude no.: 0.300000\n",
               bottoms[1]) +
        format("Block 1, cellstart 1, cellend %d\n", g.NoCells);
    EXPECT_EQ(fc.dir.read("boogie"), expected);
}

}  // namespace
}  // namespace vemto
