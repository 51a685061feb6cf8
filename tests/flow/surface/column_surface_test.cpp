// The column hydraulics and the pieces of the column surface of F 36 = 50.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/flow_fixture.h"
#include "flow/surface/column_surface.h"
#include "flow/surface/free_surface.h"
#include "flow/surface/level_fixture.h"

namespace vemto {
namespace {

// A face flux of Q into the cell (or out of it) at several column Froude numbers: downstream
// weights below 1, upstream above, blended between 0.5 and 1.5, never below 5 % of |Q|.
TEST(FroudeUpwindWeight, SwitchesWithTheFroudeNumber) {
    constexpr double Q = 10.0;
    const struct {
        double F, Fr, expected;
    } cases[] = {
        {Q, 0.3, 0.05 * Q},                    // inflow, subcritical
        {Q, 2.0, Q},                           // inflow, supercritical
        {Q, 0.75, 0.05 * Q},                   // inflow in the blend below 1 stays at 5 %
        {-Q, 0.3, Q},                          // outflow, subcritical
        {-Q, 0.75, 0.95 * Q * 0.5 + 0.05 * Q},  // outflow in the blend below 1
        {-Q, 1.0, Q},                          // exactly 1: the subcritical weight unblended
        {Q, 1.25, 0.95 * Q * 0.5 + 0.05 * Q},  // inflow in the blend above 1
        {-Q, 2.0, 0.05 * Q},
        {0.0, 2.0, 0.0},
    };
    for (const auto& k : cases) EXPECT_NEAR(FroudeUpwindWeight(k.F, k.Fr), k.expected, 1e-12) << k.F << " " << k.Fr;
}

// One column of 4 cells 0.25 m high (1 m of water) at u = 1 m/s: depth 1 m and Froude number
// 1 / sqrt(9.81); v adds to the speed, and the column pressure is the mean of its cells.
TEST(ColumnHydraulics, DepthFroudeNumberAndPressureOfAColumn) {
    test::FlowCase fc(1, 1, 4, [](Parameters& p) { p.SurfPressureOption = 6; });
    Model& m = fc.m;
    fc.fill(m.flow.Cu, [](int) { return 1.0; });
    fc.fill(m.flow.Cpres, [](int c) { return 100.0 * c; });
    ColumnHydraulics(m, 1, 1);
    EXPECT_NEAR(m.grid.Bdepth[1], 1.0, 1e-12);
    EXPECT_NEAR(m.flow.Bfroude[1], 1.0 / std::sqrt(9.81), 1e-12);
    EXPECT_NEAR(m.flow.Bpressure[1], 250.0, 1e-9);
    fc.fill(m.flow.Cv, [](int) { return 1.0; });
    ColumnHydraulics(m, 1, 1);
    EXPECT_NEAR(m.flow.Bfroude[1], std::sqrt(2.0 / 9.81), 1e-12);
}

// A bed cell without cells holds no water: depth and Froude number 0, nothing undefined.
TEST(ColumnHydraulics, ColumnWithoutCellsHasDepthAndFroudeNumberZero) {
    test::FlowCase fc(2, 1, 2);
    Model& m = fc.m;
    fc.fill(m.flow.Cu, [](int) { return 1.0; });
    m.grid.Bcellb[2] = 0;
    m.grid.Bdepth[2] = 5.0;
    m.flow.Bfroude[2] = 5.0;
    ColumnHydraulics(m, 1, 2);
    EXPECT_EQ(m.grid.Bdepth[2], 0.0);
    EXPECT_EQ(m.flow.Bfroude[2], 0.0);
    EXPECT_GT(m.flow.Bfroude[1], 0.0);
}

// F 351 = 1: F 36 = 9 puts the critical level at the bed plus u^2 / g (relaxed by 0.1 from the
// third outer step on); F 36 = 7 gives a column below Froude number 0.1 the level -10 every time.
TEST(ColumnHydraulics, CriticalLevels) {
    test::FlowCase fc(1, 1, 2, [](Parameters& p) {
        p.CriticalLevelFlag = 1;
        p.FreeSurfaceOption = 9;
    });
    Model& m = fc.m;
    const Grid& g = m.grid;
    const int b = g.Bcellb[1];
    const double bed = g.Czcenter[b] - g.Ckdist[b];
    ASSERT_TRUE(m.flow.Bcritlevel.allocated());
    fc.fill(m.flow.Cu, [](int) { return 2.0; });
    m.run.Iter = 1;
    ColumnHydraulics(m, 1, 1);
    EXPECT_NEAR(m.flow.Bcritlevel[1], bed + 4.0 / 9.81, 1e-12);
    m.run.Iter = 5;
    m.flow.Bcritlevel[1] = 0.0;
    ColumnHydraulics(m, 1, 1);
    EXPECT_NEAR(m.flow.Bcritlevel[1], 0.1 * (bed + 4.0 / 9.81), 1e-12);

    m.par.FreeSurfaceOption = 7;
    fc.fill(m.flow.Cu, [](int) { return 0.05; });
    for (int iter : {1, 5}) {
        m.run.Iter = iter;
        m.flow.Bcritlevel[1] = 3.0;
        ColumnHydraulics(m, 1, 1);
        EXPECT_EQ(m.flow.Bcritlevel[1], -10.0);
    }
}

// Still water: every point weighs 0.5 whatever the Froude number.
TEST(SurfacePointWeight, StillWaterWeighsEveryPointAlike) {
    test::FlowCase fc(2, 2, 1);
    Model& m = fc.m;
    for (double Fr : {0.2, 1.0, 2.0}) {
        m.flow.Bfroude[m.grid.Cbedcell[1]] = Fr;
        for (long i = 0; i <= 2; ++i) EXPECT_NEAR(SurfacePointWeight(m, 1, i, 2), 0.5, 1e-12);
    }
}

// F 36 = 50: the column coefficients follow the face fluxes by the Froude number, a column of one
// cell adds no level change, and the level change of a taller column is the flux into its top cell
// over one time step. The column's Froude number comes from the net inflow through its sides,
// which a through-flow without storage makes 0: the downstream weights of still water.
TEST(SurfaceColumnCoefficients, CoefficientsAndLevelChanges) {
    for (int cells : {1, 2}) {
        test::FlowCase fc(3, 1, cells, [](Parameters& p) {
            p.FreeSurfaceOption = 50;
            p.TimeStep = 10.0;
        });
        Model& m = fc.m;
        const Grid& g = m.grid;
        ASSERT_TRUE(m.flow.Bsurflevel.allocated());
        // 1 m3/s from west to east through every vertical face, 0.2 m3/s up through the inner
        // horizontal faces.
        for (int s = 1; s <= g.NoSurfaces; ++s) {
            const int t = g.Ftype1[s];
            m.flow.Fflux[s] = (t == 2 ? 1000.0 / cells : t == 6 ? 200.0 : 0.0) * (g.Fcell1[s] > 0 && g.Fcell2[s] > 0);
        }
        SurfaceColumnCoefficients(m);
        const int c = g.Bcellb[2];  // the middle column
        EXPECT_NEAR(m.eq.Caw[c], 50.0, 1e-9) << cells;
        EXPECT_NEAR(m.eq.Cae[c], 1000.0, 1e-9) << cells;
        EXPECT_NEAR(m.eq.Cas[c] + m.eq.Can[c], 0.0, 1e-12) << cells;
        EXPECT_NEAR(m.eq.Cap[c], 1050.0 + 1000.0 * g.FareaZ[g.Csurfb[c]] * g.Bdepth[2] / 10.0, 1e-6);
        EXPECT_NEAR(m.flow.Bsurflevel[2], cells == 1 ? 0.0 : 0.001 * 10.0 * 200.0 / g.Barea[2], 1e-12) << cells;
    }
}

// F 36 = 50 on 3 x 2 columns of 2 cells under level 0, column (i, j) with the level change
// 0.01 i + 0.1 j. Modes 0 and 1 of F 58's fourth value move every grid point by the mean change of
// the columns around it (one at a corner, two on an edge, four inside) and copy it to the work
// slot (the level itself where the grid is not made again); the grid is then made again under the new levels, and each top cell's top lies at the
// mean of its four points. Mode 3 moves nothing. A transient sediment run (F 37) moves the points
// but keeps its cells for the bed change to remake. Each time the surface is marked changed.
TEST(SurfaceFromCellLevels, GridPointsFollowTheMeanLevelChangeOfTheirColumns) {
    const struct {
        const char* name;
        int mode, sediment;
        bool moves, remade;
    } cases[] = {{"mode 0", 0, 0, true, true},
                 {"mode 1", 1, 0, true, true},
                 {"mode 3", 3, 0, false, true},
                 {"transient sediment", 0, 1, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::SurfaceCase s(3, 2, 2, [&c](Parameters& p) {
            p.FreeSurfaceOption = 50;
            p.F58Param[4] = c.mode;
            p.TransientSediment = c.sediment;
        });
        Model& m = s.m;
        const Grid& g = m.grid;
        ASSERT_TRUE(m.flow.Bsurflevel.allocated());
        const auto change = [](long i, long j) { return 0.01 * static_cast<double>(i) + 0.1 * static_cast<double>(j); };
        for (int k = 1; k <= g.NoBedCells; ++k) m.flow.Bsurflevel[k] = change(g.Bi[k], g.Bj[k]);
        const double topBefore = g.Czcenter[s.top(2, 1)] + g.Ckdist[s.top(2, 1)];
        const int cells = g.NoCells;
        SurfaceFromCellLevels(m);
        for (long i = 0; i <= 3; ++i)
            for (long j = 0; j <= 2; ++j) {
                double sum = 0.0;
                int n = 0;
                for (auto [ci, cj] : {std::pair{i, j}, {i, j + 1}, {i + 1, j + 1}, {i + 1, j}})
                    if (ci >= 1 && ci <= 3 && cj >= 1 && cj <= 2) {
                        sum += change(ci, cj);
                        ++n;
                    }
                EXPECT_NEAR(s.slot(i, j), c.moves ? sum / n : 0.0, 1e-12) << i << " " << j;
                if (!c.remade) {
                    EXPECT_EQ(s.z(i, j), s.slot(i, j)) << i << " " << j;
                }
            }
        EXPECT_EQ(g.NoCells, cells);
        const int t = s.top(2, 1);
        const double top = c.remade ? 0.25 * (s.slot(1, 0) + s.slot(2, 0) + s.slot(1, 1) + s.slot(2, 1)) : topBefore;
        EXPECT_NEAR(g.Czcenter[t] + g.Ckdist[t], top, 1e-9);
        EXPECT_EQ(m.it.SurfaceChanged, 1);
    }
}

}  // namespace
}  // namespace vemto
