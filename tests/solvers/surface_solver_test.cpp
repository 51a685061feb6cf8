// The solver of the level equations on the bottom cells of the water columns.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/flow_fixture.h"
#include "flow/surface/level_equations.h"
#include "solvers/surface_solver.h"

namespace vemto {
namespace {

int via(const Array1<int>& map, int c) { return c > 0 && map[c] > 0 ? map[c] : 0; }

// A channel of 6 x 4 columns of two cells with a level equation at the bottom cells whose solution
// is known: x(c) = 0.1 c, neighbour coefficients 1 (and 0.5 on the diagonals when asked), central
// coefficient the sum plus 0.5.
struct SurfaceSystem {
    test::FlowCase fc;
    explicit SurfaceSystem(int F36 = 0) : fc(6, 4, 2, [F36](Parameters& p) {
        p.FreeSurfaceOption = F36;
        p.CriticalLevelFlag = 1;
        p.WetAreaOption = 1;
    }) {
        Model& m = fc.m;
        m.eq.Cf = m.eq.CfStorage;
        m.par.SurfTolerance = 1e-14;
        m.par.SurfSweeps = 2000;
        m.par.SurfSweepsAlt = 300;
    }
    Model& m() { return fc.m; }
    static double solution(int c) { return 0.1 * c; }

    void assemble(bool diagonals, double link = 1.0) {
        Model& mm = fc.m;
        const Grid& g = mm.grid;
        EquationSystem& e = mm.eq;
        for (int c = 0; c <= g.NoCells; ++c) {
            e.Cap[c] = e.Cae[c] = e.Caw[c] = e.Cas[c] = e.Can[c] = e.Csource[c] = e.Cf[c] = 0.0;
            if (e.Caee.allocated()) e.Caee[c] = e.Caww[c] = e.Cass[c] = e.Cann[c] = 0.0;
        }
        for (int c = 1; c <= g.NoCells; ++c) {
            if (g.Ccellb[c] != 0) continue;
            double sum = 0.0, known = 0.0;
            auto add = [&](Array1<double>& a, int nb, double w) {
                if (nb == 0) return;
                a[c] = w;
                sum += w;
                known += w * solution(nb);
            };
            add(e.Cae, via(g.Ccelle, c), link);
            add(e.Caw, via(g.Ccellw, c), link);
            add(e.Can, via(g.Ccelln, c), link);
            add(e.Cas, via(g.Ccells, c), link);
            if (diagonals) {
                add(e.Caee, via(g.Ccelle, via(g.Ccelln, c)), 0.5);
                add(e.Cann, via(g.Ccellw, via(g.Ccelln, c)), 0.5);
                add(e.Caww, via(g.Ccellw, via(g.Ccells, c)), 0.5);
                add(e.Cass, via(g.Ccelle, via(g.Ccells, c)), 0.5);
            }
            e.Cap[c] = sum + 0.5;
            e.Csource[c] = e.Cap[c] * solution(c) - known;
        }
    }
    template <class F>
    void forBottoms(F&& f) {
        for (int c = 1; c <= fc.m.grid.NoCells; ++c)
            if (fc.m.grid.Ccellb[c] == 0) f(c);
    }
};

// Every selector reaches the solution of the five-point system; the nine-point selectors also that
// of the nine-point system, and without the far arrays they solve the five-point part.
TEST(SolveSurfaceEquation, SelectorsSolveTheLevelEquation) {
    for (int selector : {4, 43, 8, 83}) {
        SurfaceSystem s;
        s.assemble(false);
        SolveSurfaceEquation(s.m(), selector);
        s.forBottoms([&](int c) { EXPECT_NEAR(s.m().eq.Cf[c], SurfaceSystem::solution(c), 1e-8) << selector << " " << c; });
    }
    SurfaceSystem nine(8);
    ASSERT_TRUE(nine.m().eq.Caee.allocated());
    nine.assemble(true);
    SolveSurfaceEquation(nine.m(), 8);
    nine.forBottoms([&](int c) { EXPECT_NEAR(nine.m().eq.Cf[c], SurfaceSystem::solution(c), 1e-8) << c; });
    // Cells above the bottom cells are never touched.
    for (int c = 1; c <= nine.m().grid.NoCells; ++c)
        if (nine.m().grid.Ccellb[c] != 0) {
            EXPECT_EQ(nine.m().eq.Cf[c], 0.0);
        }
}

// Selector 42 makes three passes only: with uncoupled rows that is the exact value of each row.
// A block whose G 26 value is 0 is left alone by every selector.
TEST(SolveSurfaceEquation, FixPassesAndBlocksWithoutSurface) {
    SurfaceSystem s;
    s.assemble(false, 0.0);
    SolveSurfaceEquation(s.m(), 42);
    s.forBottoms([&](int c) { EXPECT_NEAR(s.m().eq.Cf[c], SurfaceSystem::solution(c), 1e-12); });
    for (int selector : {4, 8, 42, 43, 83}) {
        s.assemble(false);
        s.m().par.BlockSurfaceFlag[1] = 0;
        s.m().par.WetAreaOption = 0;
        SolveSurfaceEquation(s.m(), selector);
        s.forBottoms([&](int c) { EXPECT_EQ(s.m().eq.Cf[c], 0.0) << selector; });
    }
}

// Selectors 43 and 83 never leave a value below the column's critical level (selectors 4 and 8 do
// where the solution lies below it); the wet-area mark is a floor after every selector.
TEST(SolveSurfaceEquation, CriticalLevelAndWetAreaFloors) {
    for (int selector : {4, 8, 43, 83}) {
        SurfaceSystem s;
        Model& m = s.m();
        ASSERT_TRUE(m.flow.Bcritlevel.allocated());
        s.assemble(false);
        m.par.WetAreaOption = 0;
        for (int k = 1; k <= m.grid.NoBedCells; ++k) m.flow.Bcritlevel[k] = 1.5;
        SolveSurfaceEquation(m, selector);
        const bool floored = selector == 43 || selector == 83;
        int below = 0;
        s.forBottoms([&](int c) {
            if (floored) {
                EXPECT_GE(m.eq.Cf[c], 1.5) << selector << " " << c;
            }
            below += m.eq.Cf[c] < 1.5;
        });
        if (!floored) {
            EXPECT_GT(below, 0) << selector;
        }
    }
    for (int selector : {4, 8, 42}) {
        SurfaceSystem s;
        Model& m = s.m();
        s.assemble(false);
        for (int k = 1; k <= m.grid.NoBedCells; ++k) m.flow.Bwetmark[k] = 2.0;
        SolveSurfaceEquation(m, selector);
        s.forBottoms([&](int c) { EXPECT_GE(m.eq.Cf[c], 2.0) << selector; });
    }
}

// The nine-point level equation makes its diagonal arrays when the allocation did not.
TEST(SolveSurfaceEquation, FarArraysAreMadeWhenMissing) {
    SurfaceSystem s(4);
    ASSERT_FALSE(s.m().eq.Caee.allocated());
    EnsureFarCoefficients(s.m());
    EXPECT_TRUE(s.m().eq.Caee.allocated() && s.m().eq.Cann.allocated() && s.m().eq.Caww.allocated() &&
                s.m().eq.Cass.allocated());
    s.assemble(true);
    SolveSurfaceEquation(s.m(), 8);
    s.forBottoms([&](int c) { EXPECT_NEAR(s.m().eq.Cf[c], SurfaceSystem::solution(c), 1e-8) << c; });
}

}  // namespace
}  // namespace vemto
