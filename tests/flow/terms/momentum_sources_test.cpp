#include <gtest/gtest.h>

#include <cmath>

#include "flow/flow_fixture.h"
#include "flow/terms/momentum_sources.h"

namespace vemto {
namespace {

using test::FlowCase;

void clear(FlowCase& f) {
    f.fill(f.m.eq.Csource, [](int) { return 0.0; });
    f.fill(f.m.eq.Cap, [](int) { return 0.0; });
}

// The drag law of F 73 = 0 is continuous at 5.6 m/s and gives 100 (1 + 1.9 0.44^2) at 10 m/s;
// the other laws by their table.
TEST(WindDrag, LawsOfF73) {
    EXPECT_NEAR(WindDrag(0, 5.6 + 1e-9), WindDrag(0, 5.6), 1e-7);
    EXPECT_DOUBLE_EQ(WindDrag(0, 10.0), 100.0 * (1.0 + 1.9 * 0.44 * 0.44));
    EXPECT_DOUBLE_EQ(WindDrag(1, 2.0), 4.4);
    EXPECT_DOUBLE_EQ(WindDrag(2, 0.25), 1.25 * 0.125);
    EXPECT_DOUBLE_EQ(WindDrag(2, 4.0), 16.0);
    EXPECT_DOUBLE_EQ(WindDrag(2, 20.0), 1040.0);
    EXPECT_DOUBLE_EQ(WindDrag(7, 3.0), 3.0);
}

// The wind acts on the top cells only: shear on U and V, fixed k = 1.99998e-6 c' and
// epsilon = 0.4107925 k^1.5 / Ckdist, nothing on W. The "timei" wind is interpolated in time and
// the last row holds after the last time.
TEST(WindSource, TopCellsAndTimeSeries) {
    FlowCase f(2, 2, 3, [](Parameters& p) {
        p.WindSpeed = 4.0;
        p.WindDirX = 1.0;
        p.WindDirY = -0.5;
        p.WindDragFormula = 1;
        p.TimeStep = 1.0;
    });
    Model& m = f.m;
    const Grid& g = m.grid;
    const double cd = 1.1 * 16.0;
    for (int eq : {1, 2, 3, 5, 6}) {
        clear(f);
        WindSource(m, eq);
        for (int c = 1; c <= g.NoCells; ++c) {
            const bool top = g.Ccellt[c] == 0;
            const double A = g.Farea[g.Csurft[c]];
            double want = 0.0, cap = 0.0;
            if (top && eq == 1) want = 0.0012 * cd * A;
            if (top && eq == 2) want = -0.5 * 0.0012 * cd * A;
            if (top && eq >= 5) cap = 1e30;
            if (top && eq == 5) want = 1.99998e24 * cd;
            if (top && eq == 6) want = 1e30 * 0.4107925 * std::pow(1.99998e-6 * cd, 1.5) / (1e-20 + g.Ckdist[c]);
            EXPECT_EQ(m.eq.Csource[c], want) << eq << " " << c;
            EXPECT_EQ(m.eq.Cap[c], cap) << eq << " " << c;
        }
    }

    BoundaryState& bc = m.bc;
    bc.NoTimei = 2;
    bc.TimeiTime[0] = 0.0;
    bc.TimeiTime[1] = 100.0;
    for (int k = 0; k < 3; ++k) {
        bc.TimeiWind(0, k) = k == 0 ? 2.0 : 1.0;
        bc.TimeiWind(1, k) = k == 0 ? 6.0 : 0.0;
    }
    const int top = g.Bcellb[1] + 2;
    const double A = g.Farea[g.Csurft[top]];
    struct Case {
        double t, speed, dir;
    };
    for (const Case& k : {Case{25.0, 3.0, 0.75}, Case{200.0, 6.0, 0.0}, Case{-100.0, -2.0, 2.0}}) {
        m.run.SimTime = k.t;
        clear(f);
        WindSource(m, 1);
        EXPECT_NEAR(m.eq.Csource[top], k.dir * 0.0012 * 1.1 * k.speed * k.speed * A, 1e-12) << k.t;
    }
    bc.NoTimei = 1;
    clear(f);
    WindSource(m, 1);
    EXPECT_NEAR(m.eq.Csource[top], 0.0012 * 1.1 * 4.0 * A, 1e-12);
}

// F 181 = 1 on a column of three cells: -4905 (V1 + V2) at the bed, -9810 V2 in the middle,
// -4905 (V3 + V2) at the top; option 3 blends the middle one; option 2 weighs every cell alone.
TEST(SurfaceSlopeSource, WeightOfTheWater) {
    for (int option : {1, 2, 3, 4}) {
        FlowCase f(1, 1, 3, [&](Parameters& p) { p.SlopeForceOption = option; }, 1.0, 2.0, 1.5);
        Model& m = f.m;
        const Grid& g = m.grid;
        const Array1<double>& V = g.Cvolume;
        clear(f);
        SurfaceSlopeSource(m, 3, 1, g.NoCells);
        const int b = g.Bcellb[1], mid = b + 1, t = b + 2;
        double want[3] = {-4905.0 * (V[b] + V[mid]), -9810.0 * V[mid], -4905.0 * (V[t] + V[mid])};
        if (option == 2) want[0] = -9810.0 * V[b], want[2] = -9810.0 * V[t];
        if (option == 3) want[1] = -2452.5 * (2.0 * V[mid] + V[t] + V[b]);
        if (option == 4) want[0] = want[1] = want[2] = 0.0;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(m.eq.Csource[b + i], want[i]) << option << " " << i;
        clear(f);
        SurfaceSlopeSource(m, 1, 1, g.NoCells);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(m.eq.Csource[b + i], 0.0);
    }
}

// F 135: a flat surface gives no force; a tilted top face drives every cell of its column by
// 9810 n_z n_x / (n_x + n_y) V, also the cells below the range.
TEST(SurfaceSlopeSource, SlopeForceOnTheColumn) {
    FlowCase f(1, 1, 3, [](Parameters& p) { p.OptionF135 = 1; });
    Model& m = f.m;
    Grid& g = m.grid;
    const int b = g.Bcellb[1], t = b + 2;
    clear(f);
    SurfaceSlopeSource(m, 1, 1, g.NoCells);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.eq.Csource[b + i], 0.0);
    const int s = g.Csurft[t];
    g.FbedVecX[s] = 0.1;
    g.FbedVecY[s] = 0.3;
    g.FdistZ[s] = std::sqrt(0.9);
    for (int eq : {1, 2}) {
        clear(f);
        SurfaceSlopeSource(m, eq, t, t);
        const double gf = 9810.0 * std::sqrt(0.9) * (eq == 1 ? 0.1 : 0.3) / (1e-20 + 0.4);
        for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(m.eq.Csource[b + i], gf * g.Cvolume[b + i]) << eq << " " << i;
    }
}

// The slide weight on W over block 1 (F 236 = 1) replaces the water weight of F 181: half
// weights at the bed and the top of each column, the full weight between.
TEST(SurfaceSlopeSource, WeightOfTheSlideBlock) {
    FlowCase f(1, 2, 3, [](Parameters& p) {
        p.SlideSwitch = 1;
        p.SlopeForceOption = 2;
    });
    Model& m = f.m;
    Grid& g = m.grid;
    g.Blocks[1].BlockFirstCell = 1;
    g.Blocks[1].BlockLastCell = g.NoCells;
    const Array1<double>& V = g.Cvolume;
    clear(f);
    m.eq.iEquation = 3;
    SurfaceSlopeSource(m, 3, 1, g.NoCells);
    for (int col = 1; col <= 2; ++col) {
        const int b = g.Bcellb[col], mid = b + 1, t = b + 2;
        EXPECT_EQ(m.eq.Csource[b], -4905.0 * (V[b] + V[mid]));
        EXPECT_EQ(m.eq.Csource[mid], -9810.0 * V[mid]);
        EXPECT_EQ(m.eq.Csource[t], -4905.0 * (V[t] + V[mid]));
    }
}

// Coriolis: U gets 1000 f v V, V gets -1000 f u V; with drag 0 Cap is untouched, with drag D
// it grows by D sqrt(2 V Ckdist) |1000 f v - 1000 u| (U) and |1000 f u - 1000 u| (V). Buoyancy:
// -density 9810 F18 V c on W.
TEST(CoriolisAndBuoyancy, Terms) {
    for (double D : {0.0, 0.5}) {
        FlowCase f(2, 1, 2, [&](Parameters& p) {
            p.CoriolisParam = 1e-4;
            p.CoriolisParam2 = D;
            p.CoriolisOn = 1;
        });
        Model& m = f.m;
        const Grid& g = m.grid;
        f.fill(m.flow.Cu, [](int c) { return 0.1 * c; });
        f.fill(m.flow.Cv, [](int c) { return -0.05 * c; });
        for (int eq : {1, 2, 3}) {
            clear(f);
            m.eq.iEquation = eq;
            CoriolisSource(m);
            for (int c = 1; c <= g.NoCells; ++c) {
                const double u = m.flow.Cu[c], v = m.flow.Cv[c], V = g.Cvolume[c];
                const double a = D * std::sqrt(2.0 * V * g.Ckdist[c]);
                const double s = eq == 1 ? 1000.0 * 1e-4 * v * V : eq == 2 ? -1000.0 * 1e-4 * u * V : 0.0;
                const double cap = eq == 1 ? a * std::fabs(0.1 * v - 1000.0 * u)
                                 : eq == 2 ? a * std::fabs(0.1 * u - 1000.0 * u) : 0.0;
                EXPECT_DOUBLE_EQ(m.eq.Csource[c], s);
                EXPECT_DOUBLE_EQ(m.eq.Cap[c], cap);
            }
        }
    }
    FlowCase f(2, 1, 2, [](Parameters& p) {
        p.BuoyancyCoeff = 0.5;
        p.SedDensity = 2.0;
    });
    Model& m = f.m;
    for (int c = 1; c <= m.grid.NoCells; ++c) m.sed.Cconc(0, c) = 0.001 * c;
    clear(f);
    BuoyancySource(m);
    for (int c = 1; c <= m.grid.NoCells; ++c)
        EXPECT_DOUBLE_EQ(m.eq.Csource[c], -2.0 * 9810.0 * 0.5 * m.grid.Cvolume[c] * 0.001 * c);
}

}  // namespace
}  // namespace vemto
