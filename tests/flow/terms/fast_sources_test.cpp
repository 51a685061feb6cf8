#include <gtest/gtest.h>

#include <cmath>

#include "grid/surface_flags.h"
#include "flow/terms/boundaries_fast.h"
#include "flow/terms/turbulence_sources_fast.h"
#include "flow/flow_fixture.h"

namespace vemto {
namespace {

using test::FlowCase;

void fastDriver(Parameters& p) { p.FastSolverFlag = 1; }

// Every surface open (no walls), so that each cell of the grid gets its production.
void openAllSurfaces(Model& m) {
    for (int s = 0; s <= m.grid.NoSurfaces; ++s) m.grid.Fflagflow[s] = 0;
    MarkWallCells(m.grid);
}

// The production of k is the eddy viscosity times the volume times 2 S_ij S_ij: zero for a
// uniform flow, mu_t a^2 V for the shear flow U = a z in a cell with neighbours on all sides.
// The sinks 1000 V eps / k and 1920 V eps / k and the epsilon source 1.872 (eps / k) P are
// written either way.
TEST(TurbulenceSourcesFast, ProductionFromTheVelocityGradients) {
    const double a = 0.3, mut = 2.0, k = 0.01, eps = 0.002;
    for (bool shear : {false, true}) {
        SCOPED_TRACE(shear);
        FlowCase f(3, 3, 3, fastDriver, 1.5, 2.0, 1.0);
        Model& m = f.m;
        const Grid& g = m.grid;
        openAllSurfaces(m);
        f.fill(m.flow.Cu, [&](int c) { return shear ? a * g.Czcenter[c] : 0.7; });
        f.fill(m.flow.Cv, [](int) { return 0.2; });
        f.fill(m.flow.Cgamma, [&](int) { return mut; });
        f.fill(m.flow.Ckinen, [&](int) { return k; });
        f.fill(m.flow.Cepsilon, [&](int) { return eps; });
        TurbulenceSourcesFast(m);
        int interior = 0;
        for (int c = 1; c <= g.NoCells; ++c) {
            const double V = g.Cvolume[c], P = m.eq.Csources(3, c);
            EXPECT_DOUBLE_EQ(m.eq.CinvApCoupled(3, c), 1000.0 * V * eps / (k + 1e-20));
            EXPECT_DOUBLE_EQ(m.eq.CinvApCoupled(4, c), 1920.0 * V * eps / (k + 1e-20));
            EXPECT_DOUBLE_EQ(m.eq.Csources(4, c), 1.872 * eps / (k + 1e-20) * P);
            if (!shear) {
                EXPECT_NEAR(P, 0.0, 1e-20) << c;
            }
            if (shear && f.interior(c)) {
                ++interior;
                EXPECT_NEAR(P, mut * a * a * V, 1e-9 * mut * a * a * V) << c;
            }
        }
        if (shear) {
            EXPECT_EQ(interior, 1);
        }
    }
}

// A cell with a closed surface keeps the k source the driver gave it; k = 0 gives a large finite
// sink; model 1 scales the k source by 0.719 after the epsilon source is formed; models 2 to 7
// write nothing.
TEST(TurbulenceSourcesFast, WallCellsModelsAndZeroK) {
    for (int model : {0, 1, 4}) {
        SCOPED_TRACE(model);
        FlowCase f(3, 1, 2, [model](Parameters& p) {
            p.FastSolverFlag = 1;
            p.TurbulenceModel = model;
        });
        Model& m = f.m;
        const Grid& g = m.grid;
        openAllSurfaces(m);
        m.grid.Fflagflow[g.Csurfb[1]] = -1;
        MarkWallCells(m.grid);
        f.fill(m.flow.Cu, [&](int c) { return g.Cxcenter[c] * g.Cxcenter[c]; });
        f.fill(m.flow.Cgamma, [](int) { return 1.0; });
        f.fill(m.flow.Ckinen, [](int c) { return c == 2 ? 0.0 : 0.01; });
        f.fill(m.flow.Cepsilon, [](int) { return 0.001; });
        for (int c = 1; c <= g.NoCells; ++c)
            for (int v = 3; v <= 4; ++v) m.eq.Csources(v, c) = m.eq.CinvApCoupled(v, c) = 5.0;
        TurbulenceSourcesFast(m);
        if (model == 4) {
            for (int c = 1; c <= g.NoCells; ++c) EXPECT_EQ(m.eq.Csources(3, c) + m.eq.CinvApCoupled(4, c), 10.0);
            continue;
        }
        const double scale = model == 1 ? 0.719 : 1.0;
        EXPECT_DOUBLE_EQ(m.eq.Csources(3, 1), 5.0 * scale);
        EXPECT_DOUBLE_EQ(m.eq.Csources(4, 1), 1.872 * 0.1 * 5.0);
        EXPECT_DOUBLE_EQ(m.eq.CinvApCoupled(3, 2), 1000.0 * g.Cvolume[2] * 0.001 / 1e-20);
        const double P = m.eq.Csources(3, 3) / scale;
        EXPECT_GT(P, 0.0);
        EXPECT_DOUBLE_EQ(m.eq.Csources(4, 3), 1.872 * 0.1 * P);
    }
}

// One cell with walls east and west: two sets of wall terms. The friction acts on the velocity
// parallel to the walls only; epsilon is fixed at the mean of the two wall values; the side
// roughness F 16 = -2 is read as 1e-4 without changing the shared value. With F 70 = 3 and
// y+ = 5 the viscous sublayer gives u+ = 5. The bed takes the cell's own roughness.
TEST(WallLawsFast, WallTermsPerSurface) {
    struct Row {
        const char* name;
        bool sublayer, bottom;
    };
    for (const Row r : {Row{"rough sides", false, false}, Row{"sublayer", true, false}, Row{"bed", false, true}}) {
        SCOPED_TRACE(r.name);
        FlowCase f(1, 1, 1, [&](Parameters& p) {
            p.FastSolverFlag = 1;
            if (r.sublayer) p.WallLawSides = 3;
        });
        Model& m = f.m;
        Grid& g = m.grid;
        ASSERT_EQ(m.par.Roughness, -2.0);
        openAllSurfaces(m);
        const double y = r.bottom ? g.Ckdist[1] : g.Cidist[1];
        const double Cmu = 0.09;
        const double k = r.sublayer ? std::pow(5.0 / (1e6 * y), 2) / std::sqrt(Cmu) : 0.01;
        m.flow.Cu[1] = 1.0;
        m.flow.Cv[1] = 0.5;
        m.flow.Ckinen[1] = k;
        g.Croughness[1] = 0.02;
        const int walls[2] = {r.bottom ? g.Csurfb[1] : g.Csurfe[1], r.bottom ? 0 : g.Csurfw[1]};
        for (int s : walls)
            if (s) g.Fflagflow[s] = -1;
        MarkWallCells(g);
        for (int v = 0; v < 5; ++v) m.eq.Csources(v, 1) = m.eq.CinvApCoupled(v, 1) = 3.0;  // cleared first
        WallLawsFast(m);
        EXPECT_EQ(m.par.Roughness, -2.0);
        const double up = r.sublayer ? 5.0 : 2.5 * std::log(30.0 * y / (r.bottom ? 0.02 : 1e-4));
        const double F = 31.62 * std::sqrt(1000.0 * std::sqrt(Cmu) * k);
        const int n = r.bottom ? 1 : 2;
        const double a = g.Farea[walls[0]] * F / up;
        const double speed2 = 1.25, V = g.Cvolume[1];
        EXPECT_NEAR(m.eq.CinvApCoupled(0, 1), n * a, 1e-12 * a);
        EXPECT_NEAR(m.eq.CinvApCoupled(2, 1), n * a, 1e-12 * a);
        if (r.bottom) {
            // The bed's normal is vertical: the horizontal velocity is all parallel.
            EXPECT_NEAR(m.eq.Csources(0, 1), 0.0, 1e-12 * a);
        } else {
            // Normal velocity U returned through the source: no friction on it; V is braked.
            EXPECT_NEAR(m.eq.Csources(0, 1), n * a * 1.0, 1e-12 * a);
            EXPECT_NEAR(m.eq.Csources(1, 1), 0.0, 1e-12 * a);
        }
        EXPECT_NEAR(m.eq.CinvApCoupled(3, 1), n * 1000.0 * std::pow(Cmu, 0.75) * std::sqrt(k) * up / y * V,
                    1e-9 * m.eq.CinvApCoupled(3, 1));
        EXPECT_NEAR(m.eq.Csources(3, 1), n * speed2 * F / up / y * V, 1e-9 * m.eq.Csources(3, 1));
        EXPECT_EQ(m.eq.CinvApCoupled(4, 1), n * 1e30);
        const double epsWall = std::pow(Cmu, 0.75) * std::pow(k, 1.5) / (0.4 * y);
        EXPECT_NEAR(m.eq.Csources(4, 1) / m.eq.CinvApCoupled(4, 1), epsWall, 1e-9 * epsWall);
    }
}

// The inflow of a group of 2000 l/s over 100 m2: m = 20 kg/(s m2), u = 0.02 m/s; a face of 4 m2
// adds 80 to the five central coefficients of its cell and 1.6 nx sign to the U source. A group
// without a positive discharge gets nothing; a "timei" value below 0 gives way to the given
// discharge, a value of 0 gives nothing; a single "timei" row holds; outflow cells get -g.
TEST(MarkBoundaryCells, InflowTermsAndMarks) {
    struct Row {
        const char* name;
        double Q;            // given discharge, l/s
        int timeiRows;       // 0: no series
        double series;       // its value, m3/s
        double expectFlux;   // m, kg/(s m2); 0: nothing
    };
    const Row rows[] = {{"given", 2000.0, 0, 0.0, 20.0},
                        {"negative given", -2000.0, 0, 0.0, 0.0},
                        {"series below 0", 2000.0, 1, -1.0, 20.0},
                        {"series 0", 2000.0, 1, 0.0, 0.0},
                        {"one series row", 2000.0, 1, 3.0, 30.0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FlowCase f(2, 1, 1, fastDriver, 1.0, 1.0, 4.0);
        Model& m = f.m;
        const Grid& g = m.grid;
        DischargeGroup& in = test::westGroup(m, 2, 1, r.Q);
        in.GroupArea = 100.0;
        in.GroupKinen = 0.01;
        in.GroupEpsilon = 0.002;
        const int s = in.DgFaces[0];
        ASSERT_DOUBLE_EQ(g.Farea[s], 4.0);
        DischargeGroup& out = m.bc.DischargeGroups[3];
        out.DgInflow = 0;
        out.DgFaces = {g.Csurfe[2]};
        out.DgNoFaces = 1;
        if (r.timeiRows > 0) {
            m.bc.TimeiActive = 1;
            m.bc.NoTimei = r.timeiRows;
            m.bc.TimeiTime.allocate(0, 2);
            m.bc.TimeiFlow.allocate(0, 2, 0, 9);
            m.bc.TimeiFlow(0, 2) = r.series;
        }
        m.bc.Cgroup[2] = 7;
        MarkBoundaryCells(m);
        EXPECT_EQ(m.bc.Cgroup[2], -3);
        const int c = g.Fcell1[s] != 0 ? g.Fcell1[s] : g.Fcell2[s];
        ASSERT_EQ(c, 1);
        const double mf = r.expectFlux;
        EXPECT_EQ(m.bc.Cgroup[1], mf > 0.0 ? 2 : 0);
        for (int v = 0; v < 5; ++v) EXPECT_DOUBLE_EQ(m.eq.CinvApCoupled(v, 1), mf * 4.0);
        EXPECT_NEAR(m.eq.Csources(0, 1), mf * 0.001 * mf * g.FbedVecX[s] * g.Fsign[s] * 4.0, 1e-12);
        if (mf == 20.0) {
            EXPECT_NEAR(std::fabs(m.eq.Csources(0, 1)), 1.6, 1e-12);
        }
        EXPECT_EQ(m.eq.Csources(2, 1), 0.0);
        EXPECT_DOUBLE_EQ(m.eq.Csources(3, 1), mf * 0.01 * 4.0);
        EXPECT_DOUBLE_EQ(m.eq.Csources(4, 1), mf * 0.002 * 4.0);
    }
}

}  // namespace
}  // namespace vemto
