#include "flow/drivers/shallow_water.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "flow/drivers/flow_drivers.h"
#include "grid/geometry.h"
#include "grid/level_fixture.h"

namespace vemto {
namespace {

// Block 1 of 5 x 3 columns of 1 m x 1 m, `depth` deep, with the shallow-water block appended and
// its geometry computed; `skew` moves grid point (i, j) by skew * i * j in y, so that the north
// and south faces get area components in x, different ones on the two sides of a cell.
struct SweCase : test::LevelCase {
    explicit SweCase(double depth, double skew = 0.0)
        : LevelCase(8, 6, 5, 3, [](Parameters& p) { p.ShallowWater2D = 1; }) {
        for (int i = 0; i <= 5; ++i)
            for (int j = 0; j <= 3; ++j) {
                test::setDepth(m, i, j, depth);
                m.grid.GridY(i, j) += skew * i * j;
            }
        EXPECT_EQ(build(), 1);
        // A flat bed under the whole block (the build leaves the block's corner point at the
        // level of the unused grid corner).
        Grid& g = m.grid;
        for (int c = block().BlockFirstCell; c <= block().BlockLastCell; ++c)
            for (const Array1<int>* p : {&g.Cpoint1, &g.Cpoint2, &g.Cpoint3, &g.Cpoint4}) g.Pz[(*p)[c]] = -depth;
        EXPECT_EQ(run([](Model& x) { metric(x); }), std::nullopt);
    }
    const BlockRecord& block() const { return m.grid.Blocks[static_cast<std::size_t>(m.grid.NoBlocks)]; }
    std::vector<int> upperPoints(int c) const {
        const Grid& g = m.grid;
        return {g.Cpoint5[c], g.Cpoint6[c], g.Cpoint7[c], g.Cpoint8[c]};
    }
    // The water volume of the block: depth times plan area.
    double volume() const {
        const Grid& g = m.grid;
        double v = 0.0;
        for (int c = block().BlockFirstCell; c <= block().BlockLastCell; ++c)
            v += m.flow.SweState(0, c) * g.FareaZ[g.Csurfb[c]];
        return v;
    }
};

TEST(ShallowWater, DefaultTimeStepKeepsTheDepthsAndSetsTheInletAndThePointFloors) {
    for (int steps : {0, 2}) {
        SweCase t(0.15);
        Model& m = t.m;
        m.par.iterGlobalMax = steps;
        m.run.PauseFlag = 7;
        const std::string before = t.dir.read("boogie");
        ASSERT_EQ(t.run(ShallowWaterSolve), std::nullopt);
        EXPECT_EQ(m.run.PauseFlag.load(), 7) << "PauseFlag is put back";
        EXPECT_EQ(t.dir.read("boogie").substr(before.size()), steps == 0 ? "" : "Iter 0\nIter 1\n");

        const Grid& g = m.grid;
        const BlockRecord& r = t.block();
        EXPECT_EQ(g.CellRangeFirst, r.BlockFirstCell);
        EXPECT_EQ(g.CellRangeLast, r.BlockLastCell);
        EXPECT_EQ(g.SurfRangeFirst, r.BlockFirstSurface);
        EXPECT_EQ(g.SurfRangeLast, r.BlockLastSurface);
        ASSERT_EQ(r.BlockLastCell - r.BlockFirstCell + 1, 15);
        // The upper points of the inflow column's west side and of the outflow cells.
        std::set<int> inflow, outflow;
        for (int c = r.BlockFirstCell; c <= r.BlockLastCell; ++c) {
            if (g.Ccellw[c] == 0) inflow.insert({g.Cpoint5[c], g.Cpoint8[c]});
            if (g.Ccelle[c] == 0)
                for (int p : t.upperPoints(c)) outflow.insert(p);
        }
        EXPECT_EQ(inflow.size(), 4u);
        for (int c = r.BlockFirstCell; c <= r.BlockLastCell; ++c) {
            EXPECT_DOUBLE_EQ(m.flow.SweState(0, c), 0.15) << c;
            if (steps == 0) continue;
            EXPECT_DOUBLE_EQ(m.flow.Cu[c], 0.2) << c;
            for (int p : t.upperPoints(c)) {
                const double expected = inflow.contains(p) ? 0.22 : outflow.contains(p) ? 0.2 : 0.15;
                EXPECT_DOUBLE_EQ(g.Pz[p], expected) << c << " " << p;
            }
        }
        for (int p : inflow) EXPECT_DOUBLE_EQ(g.Pz[p], 0.22);
    }
}

TEST(ShallowWater, VeryShallowWaterKeepsThePointFloors) {
    // Depth 0.04 m: every upper point at least 0.1 m, those of the outflow cells at least 0.2 m.
    SweCase t(0.04);
    t.m.par.iterGlobalMax = 1;
    ASSERT_EQ(t.run(ShallowWaterSolve), std::nullopt);
    const Grid& g = t.m.grid;
    for (int c = t.block().BlockFirstCell; c <= t.block().BlockLastCell; ++c)
        for (int p : t.upperPoints(c)) {
            EXPECT_GE(g.Pz[p], 0.1);
            if (g.Ccelle[c] == 0) {
                EXPECT_GE(g.Pz[p], 0.2);
            }
        }
}

TEST(ShallowWater, RefusesWithoutTheDataSetOrTheAppendedBlock) {
    struct Case {
        bool dataSet;
        const char* text;
    };
    for (const Case& k : {Case{false, "The F 311 data set has to be used in the control file when computing the \n"
                                      "Shallow-Water equations\n\n"},
                          Case{true, "Error in computation of Shallow Water Equations: 2D block not correctly made\n"}}) {
        SweCase t(0.15);
        if (k.dataSet)
            t.m.grid.Blocks[static_cast<std::size_t>(t.m.grid.NoBlocks)].BlockExtra = 0;
        else
            t.m.par.ShallowWater2D = 0;
        const double h = t.m.flow.SweState(0, t.block().BlockFirstCell);
        const std::string before = t.dir.read("boogie");
        ASSERT_EQ(t.run(ShallowWaterSolve), std::nullopt);
        EXPECT_EQ(t.dir.read("boogie").substr(before.size()), k.text);
        EXPECT_EQ(t.m.flow.SweState(0, t.block().BlockFirstCell), h) << "nothing computed";
    }
}

TEST(ShallowWater, StillWaterAtTheInflowDepthStaysStill) {
    SweCase t(0.3);
    Model& m = t.m;
    ASSERT_TRUE(ShallowWaterStart(m));
    FlowState& f = m.flow;
    const double H = kSweInflowDepth, p = 4.905 * H * H;
    for (int c = t.block().BlockFirstCell; c <= t.block().BlockLastCell; ++c) {
        f.SweState(0, c) = H;
        f.SweState(1, c) = 0.0;
        f.SweFluxX(0, c) = 0.0;
        f.SweFluxX(1, c) = p;
        f.SweFluxY(2, c) = p;
        if (m.grid.Ccellw[c] == 0) {
            const int w = m.grid.Csurfw[c];
            f.SweFaceA(0, w) = 0.0;
            f.SweFaceA(1, w) = p;
        }
    }
    for (int n = 0; n < 200; ++n) ASSERT_EQ(t.run([](Model& x) { ShallowWaterStep(x, 0.01); }), std::nullopt);
    for (int c = t.block().BlockFirstCell; c <= t.block().BlockLastCell; ++c) {
        EXPECT_NEAR(f.SweState(0, c), H, 1e-12) << c;
        EXPECT_NEAR(f.SweState(1, c), 0.0, 1e-12) << c;
        for (int q : t.upperPoints(c)) EXPECT_NEAR(m.grid.Pz[q], H, 1e-12);
    }
}

TEST(ShallowWater, WaterVolumeChangesOnlyByTheBoundaryFluxes) {
    // On a straight and on a skewed plan grid: every inner face takes from one cell what it gives
    // to the other, so the volume changes by the fluxes through the block's outer faces alone.
    for (double skew : {0.0, 0.4}) {
        SweCase t(0.2, skew);
        Model& m = t.m;
        ASSERT_TRUE(ShallowWaterStart(m));
        const Grid& g = m.grid;
        const double dt = 0.02;
        for (int n = 0; n < 20; ++n) {
            // Outer side faces with the cell inside and the x area before the step (the step
            // recomputes the geometry at its end).
            std::vector<std::pair<int, double>> outer;
            for (int c = t.block().BlockFirstCell; c <= t.block().BlockLastCell; ++c)
                for (int s : {g.Csurfe[c], g.Csurfw[c], g.Csurfn[c], g.Csurfs[c]})
                    if (g.Fcell1[s] == 0 || g.Fcell2[s] == 0) outer.emplace_back(s, g.FareaX[s]);
            const double before = t.volume();
            ASSERT_EQ(t.run([dt](Model& x) { ShallowWaterStep(x, dt); }), std::nullopt);
            double outflow = 0.0;
            for (auto [s, ax] : outer) {
                const double sign = g.Fcell1[s] != 0 ? 1.0 : -1.0;  // area vectors point from Fcell1 to Fcell2
                outflow += sign * ax * m.flow.SweFaceA(0, s) / m.flow.SweFaceA(3, s);
            }
            EXPECT_NEAR(t.volume(), before - dt * outflow, 1e-12 * before) << skew << " " << n;
        }
    }
}

TEST(ShallowWater, UniformFlowKeepsTheDepthOfInnerCellsOnASkewedGrid) {
    // A uniform state carries as much water into every inner cell as out of it: the x areas of
    // a closed cell's faces sum to zero when the east and north faces count outward.
    SweCase t(0.22, 0.1);
    Model& m = t.m;
    ASSERT_TRUE(ShallowWaterStart(m));
    FlowState& f = m.flow;
    const Grid& g = m.grid;
    const double h = kSweInflowDepth, q = kSweInflowDepth * kSweInflowVelocity;
    for (int c = t.block().BlockFirstCell; c <= t.block().BlockLastCell; ++c) {
        f.SweState(0, c) = h;
        f.SweState(1, c) = q;
        f.SweFluxX(0, c) = q;
        f.SweFluxX(1, c) = q * q / h + 4.905 * h * h;
    }
    ASSERT_EQ(t.run([](Model& x) { ShallowWaterStep(x, 0.05); }), std::nullopt);
    int inner = 0;
    for (int c = t.block().BlockFirstCell; c <= t.block().BlockLastCell; ++c) {
        const int w = g.Ccellw[c];
        if (w == 0 || g.Ccellw[w] == 0 || g.Ccelle[c] == 0 || g.Ccelln[c] == 0 || g.Ccells[c] == 0) continue;
        EXPECT_NEAR(f.SweState(0, c), h, 1e-14) << c;
        ++inner;
    }
    EXPECT_EQ(inner, 2);
}

TEST(ShallowWater, FrictionFollowsTheManningStricklerLaw) {
    // Away from the inflow the first step from the uniform start changes hu by friction alone:
    // d(hu)/dt = -g h S with the friction slope S = (u / (M h^(2/3)))^2.
    SweCase t(1.0);
    Model& m = t.m;
    m.par.W1Values[2] = 30.0;
    ASSERT_TRUE(ShallowWaterStart(m));
    const double dt = 0.05, h = 1.0, u = 0.2, M = 30.0;
    ASSERT_EQ(t.run([dt](Model& x) { ShallowWaterStep(x, dt); }), std::nullopt);
    const double S = std::pow(u / (M * std::pow(h, 2.0 / 3.0)), 2.0);
    const Grid& g = m.grid;
    int checked = 0;
    for (int c = t.block().BlockFirstCell; c <= t.block().BlockLastCell; ++c) {
        const int w = g.Ccellw[c];
        if (w == 0 || g.Ccellw[w] == 0) continue;  // the two columns next to the inflow
        EXPECT_NEAR(m.flow.SweState(1, c), h * u - dt * 9.81 * h * S, 1e-14) << c;
        EXPECT_NEAR(m.flow.SweState(0, c), h, 1e-14) << c;
        ++checked;
    }
    EXPECT_EQ(checked, 9);
}

}  // namespace
}  // namespace vemto
