#include "flow/drivers/elastic_stresses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "flow/drivers/flow_drivers.h"
#include "flow/flow_fixture.h"

namespace vemto {
namespace {

constexpr double kWeight = 9810.0;

void elastic(Parameters& p) {
    p.ElasticStressFlag = 1;
    p.iterGlobalMax = 100;
    for (int eq = 1; eq <= 3; ++eq) p.EqIterations[static_cast<std::size_t>(eq)] = 30;
}

// InitWaterFlow and the stress computation, as the task driver runs them.
std::optional<int> runStresses(test::FlowCase& t) {
    return test::endCodeOf(t.m, [](Model& m) {
        InitWaterFlow(m);
        ComputeElasticStresses(m);
    });
}

// Height of the cell centre above the bed of its column.
double aboveBed(const Grid& g, int c) {
    double z = g.Ckdist[c];
    for (int b = g.Ccellb[c]; b > 0; b = g.Ccellb[b]) z += 2.0 * g.Ckdist[b];
    return z;
}

TEST(ElasticStresses, DefaultConstantsAndZeroFieldsWithoutIterations) {
    test::FlowCase t(2, 2, 3, [](Parameters& p) {
        elastic(p);
        p.iterGlobalMax = 0;
    });
    Model& m = t.m;
    t.fill(m.flow.Cu, [](int) { return 5.0; });
    t.fill(m.flow.Cw, [](int) { return -2.0; });
    m.flow.Cstress(2, 3) = 7.0;
    m.grid.CellRangeLast = 4;
    ASSERT_EQ(runStresses(t), std::nullopt);
    EXPECT_NEAR(m.flow.LameLambda, 6.5e7 * 0.4 / (1.4 * 0.2), 1e-6);
    EXPECT_NEAR(m.flow.LameLambda, 9.29e7, 0.01e7);
    EXPECT_NEAR(m.flow.TwoShearModulus, 4.64e7, 0.01e7);
    EXPECT_DOUBLE_EQ(m.flow.TwoShearModulus, 6.5e7 / 1.4);
    for (int c = 1; c <= m.grid.NoCells; ++c) {
        EXPECT_EQ(m.flow.Cu[c], 0.0);
        EXPECT_EQ(m.flow.Cw[c], 0.0);
        EXPECT_EQ(m.flow.Cstress(2, c), 0.0);
    }
    EXPECT_EQ(m.grid.CellRangeFirst, 1);
    EXPECT_EQ(m.grid.CellRangeLast, m.grid.NoCells);
    EXPECT_EQ(m.grid.SurfRangeLast, m.grid.NoSurfaces);
}

TEST(ElasticStresses, SelfWeightedColumnSettlesAsTheAnalyticSolution) {
    // A column of height H resting on the bed, free on top and at its sides, under its own weight:
    // w(z) = -gamma (H z - z^2 / 2) / Ev with the vertical stiffness Ev = E / (1 - nu^2) of the
    // displacement equation, and a vertical stress equal to the weight above, -gamma (H - z).
    struct Case {
        int ci, cj;
        double nu;
    };
    for (const Case& k : {Case{1, 1, 0.0}, Case{1, 1, 0.4}, Case{3, 2, 0.3}}) {
        const double H = 10.0;
        test::FlowCase t(
            k.ci, k.cj, 10,
            [&](Parameters& p) {
                elastic(p);
                p.PoissonRatio = k.nu;
            },
            H);
        ASSERT_EQ(runStresses(t), std::nullopt);
        const Model& m = t.m;
        const Grid& g = m.grid;
        const double Ev = m.par.ElasticModulus / (1.0 - k.nu * k.nu);
        const double top = kWeight * H * H / (2.0 * Ev);
        for (int c = 1; c <= g.NoCells; ++c) {
            const double z = aboveBed(g, c);
            const double w = -kWeight * (H * z - 0.5 * z * z) / Ev;
            EXPECT_NEAR(m.flow.Cw[c], w, 0.05 * std::fabs(w)) << k.nu << " " << c;
            EXPECT_NEAR(m.flow.Cu[c], 0.0, 1e-6 * top);
            EXPECT_NEAR(m.flow.Cv[c], 0.0, 1e-6 * top);
            if (g.Ccellt[c] > 0 && g.Ccellb[c] > 0) {
                EXPECT_NEAR(m.flow.Cstress(2, c), -kWeight * (H - z), 0.05 * kWeight * (H - z)) << c;
            }
            EXPECT_TRUE(std::isfinite(m.bed.CslideRatio[c]));
        }
    }
}

TEST(ElasticStresses, DifferencesOfALinearFieldAreItsGradientTimesSpacingOrVolume) {
    // Cells of 2 m x 0.5 m x 0.75 m: StressGradient gives the gradient times the cell's spacing in
    // that direction, StressGradientScaled the gradient times the volume, in every cell.
    test::FlowCase t(3, 3, 4, elastic, 3.0, 2.0, 0.5);
    const Grid& g = t.m.grid;
    std::vector<double> a(static_cast<std::size_t>(g.NoCells) + 1, 0.0);
    const double grad[4] = {0.0, 2.0, -3.0, 0.5};
    for (int c = 1; c <= g.NoCells; ++c)
        a[static_cast<std::size_t>(c)] = 1.0 + grad[1] * g.Cxcenter[c] + grad[2] * g.Cycenter[c] + grad[3] * g.Czcenter[c];
    const double spacing[4] = {0.0, 2.0, 0.5, 0.75};
    for (int c = 1; c <= g.NoCells; ++c) {
        for (int d = 1; d <= 3; ++d) {
            EXPECT_NEAR(StressGradient(t.m, a.data(), d, c), grad[d] * spacing[d], 1e-9) << c << " " << d;
            EXPECT_NEAR(StressGradientScaled(t.m, a.data(), d, c), grad[d] * g.Cvolume[c], 1e-9) << c << " " << d;
        }
        EXPECT_EQ(StressGradient(t.m, a.data(), 4, c), 0.0);
        EXPECT_EQ(StressGradientScaled(t.m, a.data(), 0, c), 0.0);
    }
}

TEST(ElasticStresses, ColumnsOfOneCellGiveFiniteRatiosAndNoCellReport) {
    // A single cell per column has no vertical difference: a zero vertical stress, whose ratios
    // are 0. The grid has fewer than 950 cells, so nothing goes to "boogie". A single-outer-step
    // request becomes a stop at the next iteration.
    test::FlowCase t(3, 2, 1, [](Parameters& p) {
        elastic(p);
        p.iterGlobalMax = 2;
    });
    t.m.run.PauseFlag = 101;
    const std::string before = t.dir.read("boogie");
    ASSERT_EQ(runStresses(t), std::nullopt);
    EXPECT_EQ(t.dir.read("boogie").find("cell 950", before.size()), std::string::npos);
    EXPECT_EQ(t.m.run.PauseFlag.load(), 4);
    EXPECT_EQ(t.m.run.RoutineText.get(), "Iter 1");
    for (int c = 1; c <= t.m.grid.NoCells; ++c) {
        EXPECT_EQ(t.m.flow.Cstress(2, c), 0.0);
        for (int k = 0; k <= 6; ++k) EXPECT_TRUE(std::isfinite(t.m.flow.Cstress(k, c))) << c << " " << k;
        EXPECT_TRUE(std::isfinite(t.m.bed.CslideRatio[c]));
    }
}

TEST(ElasticStresses, CellReportWhenTheGridHasCell950) {
    test::FlowCase t(10, 10, 10, [](Parameters& p) {
        elastic(p);
        p.iterGlobalMax = 1;
    });
    ASSERT_GE(t.m.grid.NoCells, 950);
    const std::string before = t.dir.read("boogie");
    ASSERT_EQ(runStresses(t), std::nullopt);
    const std::string log = t.dir.read("boogie").substr(before.size());
    // One report in the one iteration: the two lines, one after the other.
    const auto forces = log.find("Forces cell 950 (Newton): ");
    ASSERT_NE(forces, std::string::npos) << log;
    EXPECT_EQ(log.find("\nStresses cell 950 (Pa): ", forces), log.find('\n', forces)) << log;
    EXPECT_EQ(log.find("cell 950", log.find("Stresses cell 950") + 10), std::string::npos) << log;
}

}  // namespace
}  // namespace vemto
