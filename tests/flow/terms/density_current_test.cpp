#include <gtest/gtest.h>

#include <cmath>

#include "flow/terms/coefficients.h"
#include "flow/terms/density_current.h"
#include "flow/flow_fixture.h"
#include "grid/channel_fixture.h"
#include "grid/geometry.h"

namespace vemto {
namespace {

using test::FlowCase;

void densityRun(Parameters& p) {
    p.DensityFlowOn = 1;
    p.DensityMultiplier = 1.0;
    p.NoComponents = 1;
    p.GridAlgorithm = 0;
}

void setTemperature(FlowCase& f, const std::function<double(int)>& t) {
    for (int c = 1; c <= f.m.grid.NoCells; ++c) f.m.wq.Ccomponent(0, c) = t(c);
}

double columnSum(const Model& m, int bed) {
    double s = 0.0;
    for (int c = bed; c > 0; c = m.grid.Ccellt[c]) s += m.eq.Csource[c];
    return s;
}

// rho / 1000 = 0.9999726 (1 - 9.297173e-6 |T - 4.029325|^1.894816): 998.2008 kg/m3 at 20 degrees
// C, the maximum 999.9726 at 4.029325.
TEST(DensityCurrentSource, DensityOfWater) {
    EXPECT_NEAR(1000.0 * waterDensity(20.0), 998.2008, 5e-5);
    EXPECT_DOUBLE_EQ(1000.0 * waterDensity(4.029325), 999.9726);
}

// A uniform temperature on a grid of equal cell heights adds no force and leaves the pressure
// terms 0, by every horizontal method; so does a run without water-quality components, whose
// temperature is that of F 75 everywhere.
TEST(DensityCurrentSource, UniformTemperatureGivesNoForce) {
    const struct {
        int method, sw, components;
    } cases[] = {{0, 0, 1}, {2, 0, 1}, {3, 0, 1}, {0, 3, 1}, {0, 0, 0}};
    for (const auto& k : cases) {
        FlowCase f(3, 2, 3, [&k](Parameters& p) {
            densityRun(p);
            p.DensityMethod = k.method;
            p.DensitySwitch = k.sw;
            p.NoComponents = k.components;
            p.WaterTemperature = 12.0;
        });
        if (k.components > 0) setTemperature(f, [](int) { return 15.0; });
        for (const int eq : {1, 2}) {
            f.m.eq.iEquation = eq;
            DensityCurrentSource(f.m, 3);
        }
        for (int c = 1; c <= f.m.grid.NoCells; ++c) {
            EXPECT_NEAR(f.m.eq.Csource[c], 0.0, 1e-9) << k.method << " " << k.sw << " cell " << c;
            EXPECT_EQ(f.m.flow.CdensPresX[c], 0.0);
            EXPECT_EQ(f.m.flow.CdensPresY[c], 0.0);
        }
    }
}

// Two columns, warm water in the east one: for U the forces of each column sum to zero after the
// depth-mean removal, with opposite signs at the surface and at the bed; the level-matched method
// leaves the pressure terms with zero column mean.
TEST(DensityCurrentSource, WarmEastColumnForcesSumToZero) {
    for (const int sw : {0, 3}) {
        FlowCase f(2, 1, 4, [sw](Parameters& p) {
            densityRun(p);
            p.DensitySwitch = sw;
        });
        const Grid& g = f.m.grid;
        setTemperature(f, [&g](int c) { return g.Cxcenter[c] > 1.0 ? 25.0 : 10.0; });
        f.m.eq.iEquation = 1;
        DensityCurrentSource(f.m, 3);
        for (int col = 1; col <= g.NoBedCells; ++col) {
            const int bed = g.Bcellb[col];
            const int top = bed + 3;
            EXPECT_NEAR(columnSum(f.m, bed), 0.0, 1e-6 * std::fabs(f.m.eq.Csource[top])) << sw;
            EXPECT_GT(std::fabs(f.m.eq.Csource[top]), 1e-3) << sw;
            EXPECT_LT(f.m.eq.Csource[top] * f.m.eq.Csource[bed], 0.0) << sw;
        }
        if (sw == 0) {
            double mean = 0.0;
            for (int c = 1; c <= 4; ++c) mean += f.m.flow.CdensPresX[c] * g.Ckdist[c];
            EXPECT_NEAR(mean, 0.0, 1e-12);
            EXPECT_NE(f.m.flow.CdensPresX[4], 0.0);
            EXPECT_NE(f.m.flow.FdensPres[g.Csurfe[4]], 0.0);
        }
    }
}

// Depth-following method where the neighbour column is shallower than the depth sought: the
// search takes the deepest cell there (not the zero-filled element 0, water at 0 degrees), so a
// uniform temperature still gives no force.
TEST(DensityCurrentSource, ShallowNeighbourUsesItsDeepestCell) {
    test::ScratchDir dir;
    Model m;
    densityRun(m.par);
    m.par.DensitySwitch = 3;
    test::prepareModel(m, dir, test::GridSize{5, 4, 4, 40, 320, 320});
    ASSERT_TRUE(test::buildChannel(m, 2, 1, [](int, int) { return 2; },
                                   [](int i, int) { return i < 2 ? 4.0 : 1.0; }));
    ASSERT_FALSE(test::endCodeOf(m, [](Model& x) { metric(x); }));
    Grid& g = m.grid;
    g.CellRangeFirst = 1;
    g.CellRangeLast = g.NoCells;
    ASSERT_LT(g.Czcenter[1], g.Czcenter[3] - 1.0);  // the west column reaches deeper
    for (int c = 1; c <= g.NoCells; ++c) m.wq.Ccomponent(0, c) = 20.0;
    m.eq.iEquation = 1;
    DensityCurrentSource(m, 3);
    for (int c = 1; c <= g.NoCells; ++c) EXPECT_NEAR(m.eq.Csource[c], 0.0, 1e-9) << c;
}

// The W damping in stable stratification: with Csource >= Cw G the whole term goes to the source,
// with Csource <= 0 the whole term to Cap; a steady run (time step 1e-20) adds nothing noticeable.
TEST(DensityCurrentSource, VerticalDampingSplit) {
    const struct {
        double dt, source, capAdded, sourceAfter;  // in units of G = dt 9810 V N
    } cases[] = {{1.0, 1e6, 0.0, -1.0}, {1.0, 0.0, 1.0, 0.0}, {1e-20, 0.0, 0.0, 0.0}};
    for (const auto& k : cases) {
        FlowCase f(1, 1, 3, [&k](Parameters& p) {
            densityRun(p);
            p.DensityMethod = 1;
            p.VerticalDensityOption = 1;
            p.TimeStep = k.dt;
        });
        const Grid& g = f.m.grid;
        setTemperature(f, [](int c) { return 4.0 + 4.0 * c; });  // warmer upward: stable
        f.m.eq.iEquation = 3;
        const int c = 2;
        f.m.flow.Cw[c] = 1.0;
        const double N = (waterDensity(8.0) - waterDensity(16.0)) / (g.Czcenter[3] - g.Czcenter[1]);
        const double G = std::max(0.0, k.dt * 9810.0 * g.Cvolume[c] * N);
        ASSERT_GT(N, 0.0);
        const double source = k.source * G;
        f.m.eq.Csource[c] = source;
        DensityCurrentSource(f.m, 3);
        EXPECT_NEAR(f.m.eq.Cap[c], k.capAdded * G, 1e-9 * G + 1e-12);
        EXPECT_NEAR(f.m.eq.Csource[c] - source, k.sourceAfter * G, 1e-9 * G + 1e-12);
        if (k.dt < 1e-10) {
            EXPECT_LT(f.m.eq.Cap[c], 1e-12);
        }
    }
}

// Equations other than the velocities get nothing.
TEST(DensityCurrentSource, OtherEquationsUntouched) {
    FlowCase f(2, 1, 2, densityRun);
    setTemperature(f, [](int c) { return 5.0 * c; });
    for (const int eq : {4, 5}) {
        f.m.eq.iEquation = eq;
        DensityCurrentSource(f.m, 3);
    }
    for (int c = 1; c <= f.m.grid.NoCells; ++c) EXPECT_EQ(f.m.eq.Csource[c], 0.0);
}

}  // namespace
}  // namespace vemto
