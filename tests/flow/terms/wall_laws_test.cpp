#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "grid/surface_flags.h"
#include "flow/flow_fixture.h"
#include "solvers/partitions.h"
#include "flow/terms/wall_laws.h"

namespace vemto {
namespace {

using test::FlowCase;

const double Cmu75 = std::pow(0.09, 0.75);

// Marks the given surfaces of cell c as walls and every other surface as open.
void wallsOf(Model& m, int c, std::initializer_list<const Array1<int>*> sides) {
    Grid& g = m.grid;
    for (int s = 1; s <= g.NoSurfaces; ++s) g.Fflagflow[s] = 0;
    for (const Array1<int>* side : sides) g.Fflagflow[(*side)[c]] = -1;
    MarkWallCells(g);
}

// Every surface without a cell on one side is a wall, except the water surface.
void closeBoundaries(Model& m) {
    Grid& g = m.grid;
    for (int s = 1; s <= g.NoSurfaces; ++s) g.Fflagflow[s] = 0;
    for (int c = 1; c <= g.NoCells; ++c) {
        const std::pair<const Array1<int>*, const Array1<int>*> sides[] = {
            {&g.Csurfe, &g.Ccelle}, {&g.Csurfw, &g.Ccellw}, {&g.Csurfn, &g.Ccelln},
            {&g.Csurfs, &g.Ccells}, {&g.Csurfb, &g.Ccellb}};
        for (const auto& [surf, nb] : sides)
            if ((*nb)[c] == 0) g.Fflagflow[(*surf)[c]] = -1;
    }
    MarkWallCells(g);
}

// Runs the wall laws of equation eq for the whole cell range, rows preset to 5.
void runWallLaws(Model& m, int eq) {
    m.eq.iEquation = eq;
    for (int c = 1; c <= m.grid.NoCells; ++c) m.eq.Cap[c] = m.eq.Csource[c] = 5.0;
    PrepareWallLaws(m);
    WallLaws(m, 1, m.grid.NoCells);
    FinishWallLaws(m);
}

// A cell 0.2 m high on a bed wall (y = 0.1 m, ks = 0.01 m, k = 0.01, bed area 1 m2): the rough
// law gives the momentum equations a = 0.4 F / ((1 + 2.5 cs) ln(30 y / ks)), F = 31.62 sqrt(300 k),
// k the production and dissipation with u+ = 2.5 (1 + 2.5 cs) ln(30 y / ks) and epsilon the wall
// value times (1 + 2.5 cs); the rows are cleared first. Type 1000 (set by F 120) keeps the rough
// law; type 1 only clears.
TEST(WallLaws, RoughBedLaw) {
    for (double cs : {0.0, 0.1}) {
        for (int type : {0, 1000, 1}) {
            FlowCase f(1, 1, 1, [&](Parameters& p) { p.WallLawType = type; }, 0.2);
            Model& m = f.m;
            Grid& g = m.grid;
            wallsOf(m, 1, {&g.Csurfb});
            g.Croughness[1] = 0.01;
            m.flow.Ckinen[1] = 0.01;
            m.flow.Cu[1] = 0.3;
            m.flow.Cv[1] = 0.4;
            m.sed.Cconc(0, 1) = cs;
            ASSERT_DOUBLE_EQ(g.Ckdist[1], 0.1);
            ASSERT_DOUBLE_EQ(g.Farea[g.Csurfb[1]], 1.0);
            const double damp = 1.0 + 2.5 * cs;
            const double F = 31.62 * std::sqrt(300.0 * 0.01);
            const double a = 0.4 * F / (damp * std::log(30.0 * 0.1 / 0.01));
            const double uplus = 2.5 * damp * std::log(300.0);
            const double V = g.Cvolume[1];
            struct Case {
                int eq;
                double cap, source;
            };
            const Case rough[] = {{1, a, 0.0},
                                  {3, a, 0.0},
                                  {5, 1000.0 * Cmu75 * 0.1 * uplus / 0.1 * V, 0.25 * F / uplus / 0.1 * V},
                                  {6, 1e30, 1e30 * damp * Cmu75 * 0.001 / (0.4 * 0.1)}};
            for (const Case& k : rough) {
                runWallLaws(m, k.eq);
                const double cap = type == 1 ? 0.0 : k.cap, source = type == 1 ? 0.0 : k.source;
                EXPECT_NEAR(m.eq.Cap[1], cap, 1e-12 * cap) << type << " " << k.eq << " " << cs;
                EXPECT_NEAR(m.eq.Csource[1], source, 1e-12 * source + 1e-14) << type << " " << k.eq << " " << cs;
            }
        }
    }
}

// A cell with walls east, west and below. Momentum: two side terms and the bed term, the side
// walls acting only on the velocity parallel to them (V, W), not on U across them. k: one term for
// the east-or-west pair and one for the bed. Epsilon: the mean of the side value and the bed
// value, Cap 2e30.
TEST(WallLaws, CornerCell) {
    FlowCase f(1, 1, 1, [](Parameters& p) { p.Roughness = 0.02; }, 0.2, 0.5, 1.0);
    Model& m = f.m;
    Grid& g = m.grid;
    wallsOf(m, 1, {&g.Csurfe, &g.Csurfw, &g.Csurfb});
    g.Croughness[1] = 0.01;
    m.flow.Ckinen[1] = 0.01;
    m.flow.Cu[1] = 0.3;
    m.flow.Cv[1] = 0.4;
    m.flow.Cw[1] = 0.1;
    const double F = 31.62 * std::sqrt(300.0 * 0.01);
    const double yb = g.Ckdist[1], ys = g.Cidist[1];
    ASSERT_DOUBLE_EQ(ys, 0.25);
    const double side = 0.4 * F / std::log(30.0 * ys / 0.02) * g.Farea[g.Csurfe[1]];
    const double bed = 0.4 * F / std::log(30.0 * yb / 0.01) * g.Farea[g.Csurfb[1]];
    const double velocity[] = {0.0, 0.3, 0.4, 0.1};
    // Net friction force Cap u - Csource on each component.
    const double force[] = {0.0, bed * 0.3, (2.0 * side + bed) * 0.4, 2.0 * side * 0.1};
    for (int eq : {1, 2, 3}) {
        runWallLaws(m, eq);
        EXPECT_NEAR(m.eq.Cap[1], 2.0 * side + bed, 1e-12) << eq;
        EXPECT_NEAR(m.eq.Cap[1] * velocity[eq] - m.eq.Csource[1], force[eq], 1e-12) << eq;
    }
    runWallLaws(m, 5);
    const double uSide = 2.5 * std::log(30.0 * ys / 0.02), uBed = 2.5 * std::log(30.0 * yb / 0.01);
    EXPECT_NEAR(m.eq.Cap[1], 1000.0 * Cmu75 * 0.1 * (uSide / ys + uBed / yb) * g.Cvolume[1], 1e-9);
    runWallLaws(m, 6);
    EXPECT_EQ(m.eq.Cap[1], 2e30);
    const double eSide = Cmu75 * 0.001 / (0.4 * ys), eBed = Cmu75 * 0.001 / (0.4 * yb);
    EXPECT_NEAR(m.eq.Csource[1] / m.eq.Cap[1], 0.5 * (eSide + eBed), 1e-12);
}

// A column of three cells 0.05 m thick, thinner than F 86: every cell gets the bed law once more
// at its distance from the bed (0.05, 0.15, 0.25 m), the bottom cell on top of its own bed term;
// the thin rows are cleared before.
TEST(WallLaws, ShallowColumn) {
    FlowCase f(1, 1, 3, [](Parameters& p) {
        p.ShallowWallOption = 1;
        p.MinDepth = 0.2;
    }, 0.3);
    Model& m = f.m;
    Grid& g = m.grid;
    wallsOf(m, 1, {&g.Csurfb});
    g.Croughness[1] = 0.01;
    f.fill(m.flow.Ckinen, [](int) { return 0.01; });
    runWallLaws(m, 6);
    const double y[] = {0.0, 0.05, 0.15, 0.25};
    for (int c = 1; c <= 3; ++c) {
        ASSERT_NEAR(g.Ckdist[c], 0.05, 1e-12);
        EXPECT_EQ(m.eq.Cap[c], c == 1 ? 2e30 : 1e30) << c;
        const double law = c == 1 ? Cmu75 * 0.001 / (0.4 * 0.05) : 0.0;
        EXPECT_NEAR(m.eq.Csource[c], 1e30 * (law + Cmu75 * 0.001 / (0.4 * y[c])), 1e16) << c;
    }
    // A column deeper than the limit gets no extra terms.
    m.par.MinDepth = 0.04;
    runWallLaws(m, 6);
    EXPECT_EQ(m.eq.Cap[1], 1e30);
    EXPECT_EQ(m.eq.Cap[2], 5.0);
}

// The transitional law (type 8) joins its branches at ks+ = 2.25 and 90 within 0.01 in u+; the bed
// transpiration of type 9 adds 0.25 v+ u+^2 with v+ = (u . n) / u* limited to -0.1 .. 0.4.
TEST(WallLaws, TransitionalLaws) {
    FlowCase f(1, 1, 1, {}, 20.0);
    Model& m = f.m;
    Grid& g = m.grid;
    wallsOf(m, 1, {&g.Csurfb});
    const double kc = 0.01 / 0.3;  // u* = 0.1 m/s
    m.flow.Ckinen[1] = kc;
    const double F = 31.62 * std::sqrt(300.0 * kc), area = g.Farea[g.Csurfb[1]];
    auto uplus = [&](int type, double ksplus) {
        m.par.WallLawType = type;
        g.Croughness[1] = ksplus / (1e6 * 0.1);
        runWallLaws(m, 1);
        return area * F / m.eq.Cap[1];
    };
    for (double ksplus : {2.25, 90.0})
        EXPECT_NEAR(uplus(8, ksplus * (1 - 1e-9)), uplus(8, ksplus * (1 + 1e-9)), 0.01) << ksplus;
    const double nz = g.FdistZ[g.Csurfb[1]];
    for (double un : {-1.0, 0.005, 1.0}) {
        m.flow.Cw[1] = un / nz;
        const double u8 = uplus(8, 10.0), u9 = uplus(9, 10.0);
        EXPECT_NEAR(u9, u8 + 0.25 * std::clamp(un / 0.1, -0.1, 0.4) * u8 * u8, 1e-9 * u8) << un;
    }
}

// Pressure option 1 of F 273 adds the pressure force along a side wall to the k production: with
// walls east and west (one term for the pair) the source grows by |U|^2 g Vol, g = |dp| / (4 Cjdist)
// from the north and south neighbours; a cell without one of them is unchanged.
TEST(WallLaws, PressureAlongSideWall) {
    FlowCase f(1, 3, 1, {}, 0.5);
    Model& m = f.m;
    Grid& g = m.grid;
    for (int s = 1; s <= g.NoSurfaces; ++s) g.Fflagflow[s] = 0;
    for (int c = 1; c <= 3; ++c) g.Fflagflow[g.Csurfe[c]] = g.Fflagflow[g.Csurfw[c]] = -1;
    MarkWallCells(g);
    m.par.Roughness = 0.01;
    f.fill(m.flow.Ckinen, [](int) { return 0.01; });
    f.fill(m.flow.Cv, [](int) { return 0.5; });
    f.fill(m.flow.Cpres, [](int c) { return 10.0 * c * c; });
    const int mid = 2;
    ASSERT_TRUE(g.Ccelln[mid] != 0 && g.Ccells[mid] != 0 && g.Ccells[1] * g.Ccelln[3] == 0);
    runWallLaws(m, 5);
    const std::vector<double> plain = FlowCase::copy(m.eq.Csource, 3);
    m.par.WallOptionF273 = 1;
    runWallLaws(m, 5);
    const double dp = m.flow.Cpres[g.Ccelln[mid]] - m.flow.Cpres[g.Ccells[mid]];
    const double gradient = std::fabs(dp) / (4.0 * g.Cjdist[mid]);
    for (int c = 1; c <= 3; ++c) {
        const double extra = c == mid ? 0.25 * gradient * g.Cvolume[c] : 0.0;
        EXPECT_NEAR(m.eq.Csource[c], plain[c] + extra, 1e-9) << c;
    }
}

// Turbulence model 3 sets k and epsilon of every cell, wall or not, from the wall formula at
// half the horizontal cell size.
TEST(WallLaws, Model3AllCells) {
    FlowCase f(2, 1, 2, [](Parameters& p) { p.TurbulenceModel = 3; }, 1.0);
    Model& m = f.m;
    m.par.Roughness = 0.01;
    closeBoundaries(m);
    f.fill(m.flow.Ckinen, [](int) { return 0.01; });
    f.fill(m.flow.Cu, [](int) { return 0.5; });
    const double y = 0.5, uplus = 2.5 * std::log(30.0 * y / 0.01), F = 31.62 * std::sqrt(3.0);
    runWallLaws(m, 5);
    for (int c = 1; c <= m.grid.NoCells; ++c) {
        const double V = m.grid.Cvolume[c];
        EXPECT_NEAR(m.eq.Cap[c], 1000.0 * Cmu75 * 0.1 * uplus / y * V, 1e-9) << c;
        EXPECT_NEAR(m.eq.Csource[c], 0.25 * F / uplus / y * V, 1e-9) << c;
    }
    runWallLaws(m, 6);
    for (int c = 1; c <= m.grid.NoCells; ++c) EXPECT_EQ(m.eq.Cap[c], 1e30) << c;
}

// Partitioned calls, seven partitions cutting through water columns, give the rows of one serial
// call for every law and equation, with thin columns, sediment and pressure options.
TEST(WallLaws, PartitionsMatchSerial) {
    for (int type : {0, 5, 8, 9, 11, 19}) {
        FlowCase f(3, 2, 4, [&](Parameters& p) {
            p.WallLawType = type;
            p.Roughness = 0.005;
            p.ShallowWallOption = 1;
            p.MinDepth = 0.3;
            p.WallOptionF273 = 1;
        }, 0.4);
        Model& m = f.m;
        closeBoundaries(m);
        f.fill(m.grid.Croughness, [](int c) { return 0.002 * (1 + c % 3); });
        f.fill(m.flow.Ckinen, [](int c) { return 0.002 + 0.001 * (c % 5); });
        f.fill(m.flow.Cu, [](int c) { return 0.3 + 0.01 * c; });
        f.fill(m.flow.Cv, [](int c) { return 0.05 * (c % 4) - 0.1; });
        f.fill(m.flow.Cw, [](int c) { return 0.01 * (c % 3); });
        f.fill(m.flow.Cpres, [](int c) { return 100.0 * c; });
        for (int c = 1; c <= m.grid.NoCells; ++c) m.sed.Cconc(0, c) = 0.001 * c;
        const int n = m.grid.NoCells;
        for (int eq : {1, 2, 3, 5, 6}) {
            runWallLaws(m, eq);
            const std::vector<double> cap = FlowCase::copy(m.eq.Cap, n), src = FlowCase::copy(m.eq.Csource, n);
            for (int c = 1; c <= n; ++c) m.eq.Cap[c] = m.eq.Csource[c] = 5.0;
            PrepareWallLaws(m);
            forEachPartition(1, n, 7, [&m](int a, int b) { WallLaws(m, a, b); });
            FinishWallLaws(m);
            EXPECT_EQ(FlowCase::copy(m.eq.Cap, n), cap) << type << " " << eq;
            EXPECT_EQ(FlowCase::copy(m.eq.Csource, n), src) << type << " " << eq;
        }
    }
}

// The friction coefficients kept from the U equation give the V and W equations the rows they
// get when computed afresh, bit for bit, in partitions as in one call, for every law (the
// transpiration law, which reads the velocities, computes them anew).
TEST(WallLaws, KeptMomentumFrictionMatchesComputed) {
    using Use = FlowState::WallFrictionUse;
    for (int type : {0, 5, 8, 9, 11, 19}) {
        FlowCase f(3, 2, 4, [&](Parameters& p) {
            p.WallLawType = type;
            p.Roughness = 0.005;
            p.WallOptionF273 = type == 19 ? 4 : 1;
            p.WallLawSides = type == 0 ? 3 : 5;
        }, 0.4);
        Model& m = f.m;
        closeBoundaries(m);
        const int n = m.grid.NoCells;
        f.fill(m.grid.Croughness, [](int c) { return 0.002 * (1 + c % 3); });
        f.fill(m.flow.Ckinen, [](int c) { return 1e-7 + 0.001 * (c % 5); });
        f.fill(m.flow.Cgamma, [](int c) { return 0.0005 * (c % 4); });
        f.fill(m.flow.Cu, [](int c) { return 0.3 + 0.01 * c; });
        f.fill(m.flow.Cv, [](int c) { return 0.05 * (c % 4) - 0.1; });
        f.fill(m.flow.Cw, [](int c) { return 0.01 * (c % 3) - 0.01; });
        f.fill(m.flow.Cpres, [](int c) { return 100.0 * std::sin(c); });
        for (int c = 1; c <= n; ++c) m.sed.Cconc(0, c) = 0.001 * c;
        std::vector<std::vector<double>> cap, src;
        for (int eq : {1, 2, 3}) {
            runWallLaws(m, eq);
            cap.push_back(FlowCase::copy(m.eq.Cap, n));
            src.push_back(FlowCase::copy(m.eq.Csource, n));
        }
        for (int parts : {1, 7}) {
            m.flow.WallFriction.values.assign(6 * static_cast<std::size_t>(n + 1), -1.0);
            for (int eq : {1, 2, 3}) {
                m.flow.WallFriction.use = eq == 1 ? Use::Record : Use::Reuse;
                m.eq.iEquation = eq;
                for (int c = 1; c <= n; ++c) m.eq.Cap[c] = m.eq.Csource[c] = 5.0;
                PrepareWallLaws(m);
                forEachPartition(1, n, parts, [&m](int a, int b) { WallLaws(m, a, b); });
                FinishWallLaws(m);
                EXPECT_EQ(FlowCase::copy(m.eq.Cap, n), cap[eq - 1]) << type << " " << eq << " " << parts;
                EXPECT_EQ(FlowCase::copy(m.eq.Csource, n), src[eq - 1]) << type << " " << eq << " " << parts;
            }
        }
        m.flow.WallFriction.use = Use::None;
    }
}

}  // namespace
}  // namespace vemto
