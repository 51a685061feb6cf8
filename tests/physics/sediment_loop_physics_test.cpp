// Whole sediment runs of the example channel and the settling basin: the flow first, then the
// sediment loop from its result. The account of every step, the inflow, thread-count independence
// on a frozen flow, and the trap efficiency of the basin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "model/model.h"
#include "support/case_run.h"
#include "support/sediment_runs.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::continuityRows;
using test::kSediment;

// The channel with 10 m3/s carrying 1e-4 of fine silt in: each step adds exactly Q c dt s to the
// inflow, and each row of the account balances.
TEST(SedimentLoopPhysics, ChannelInflowAndRowBalance) {
    test::CaseSetup flow;  // the flow first, then the sediment run from its result
    auto first = test::runCase(flow);
    ASSERT_TRUE(first->converged());
    test::CaseSetup s;
    s.earlier = first.get();
    s.files = {"result"};
    s.extra = kSediment + "F 2 URS\nF 1 E\nS 1 0.00005 0.002\nM 1 1 0.0001\nK 1 10 50000\n";
    auto r = test::runCase(s);
    ASSERT_FALSE(r->endCode.has_value()) << r->log();
    const auto rows = continuityRows(r->log());
    ASSERT_EQ(rows.size(), 10u);
    double worst = 0.0;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_NEAR(rows[k][1], (k + 1) * 10.0 * 1e-4 * 10.0 * 2.65 * 1000.0, 1e-9);
        // The bed erodes: the outflow account takes what the transport carries through each
        // outlet face (its share of its cell's net water inflow), so the rows balance within 1 %
        // (a lost or doubled flux would cost tens of per cent; the group's mean velocity for
        // every face, which misses that the eroded sand is richer near the slower bed, showed up
        // to 1.27 %).
        EXPECT_LT(std::fabs(rows[k][8]), 1.0) << "Def,PST of step " << k + 1;
        worst = std::max(worst, std::fabs(rows[k][8]));
    }
    std::printf("eroding channel: largest |Def,PST| %.3f %%\n", worst);
}

// On one frozen flow (F 68 = 2) with the column-partitioned solver (F 164 31) the sediment part
// gives the same bits for 1, 2 and 8 threads, and so does the default solver.
// Results come every P 10 steps from the loop itself.
TEST(SedimentLoopPhysics, FrozenFlowIsTheSameForAnyThreadCount) {
    test::CaseSetup flow;
    auto first = test::runCase(flow);
    ASSERT_TRUE(first->converged());
    const auto run = [&first](int solver, int threads) {
        test::CaseSetup s;
        s.earlier = first.get();
        s.files = {"result"};
        s.extra = kSediment + "F 2 URS\nF 68 2\nS 1 0.00005 0.002\nM 1 1 0.0001\nK 1 6 50000\nP 10 3\n" +
                  "F 164 " + std::to_string(solver) + "\nF 206 " + std::to_string(threads) + "\n";
        auto r = test::runCase(s);
        EXPECT_FALSE(r->endCode.has_value()) << r->log();
        const Model& m = *r->m;
        std::vector<double> v;
        for (int c = 1; c <= m.grid.NoCells; ++c) v.push_back(m.sed.Cconc(1, c));
        for (int b = 1; b <= m.grid.NoBedCells; ++b) v.push_back(m.bed.BSedDistrib(1, 0, b));
        EXPECT_DOUBLE_EQ(m.run.SimTime, 60.0);
        EXPECT_TRUE(r->dir.exists("result.0000"));  // step 3
        EXPECT_TRUE(r->dir.exists("result.0001"));  // step 6
        return v;
    };
    const auto one = run(31, 1);
    EXPECT_EQ(one, run(31, 2));
    EXPECT_EQ(one, run(31, 8));
    // The default solver: on threads its chunks follow from the cell range, not from the thread
    // count, so 1, 2 and 8 threads give the same bits, run after run (one chunk per thread, as it
    // had before, left 1 and 8 threads 2.4e-4 of the largest concentration apart after six steps).
    const auto a = run(0, 1), b = run(0, 8);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, run(0, 2));
    EXPECT_EQ(b, run(0, 8));
}

// The settling basin of examples/settling_basin: silt settles on a bed that does not erode. Once
// the outflow is steady, the trap efficiency 1 - out/in lies between the mixed-column value
// 1 - exp(-w A/Q) and the ideal basin's min(1, w A/Q) (Camp; Q/A is Hazen's overflow rate), A the
// plan area of the bed; the rows balance; most of the deposit lies in the upstream half.
TEST(SedimentLoopPhysics, SettlingBasinTrapsBetweenMixedAndIdealBasin) {
    test::CaseSetup flow;
    flow.from = test::examplePath("settling_basin");
    auto first = test::runCase(flow);
    ASSERT_TRUE(first->converged()) << first->log();
    test::CaseSetup s;
    s.from = flow.from;
    s.prepare = [](const test::ScratchDir& d) { d.write("control", d.read("control.sediment")); };
    s.earlier = first.get();
    s.files = {"result"};
    auto r = test::runCase(s);
    ASSERT_FALSE(r->endCode.has_value()) << r->log();
    const auto rows = continuityRows(r->log());
    ASSERT_EQ(rows.size(), 60u);
    for (const auto& v : rows) EXPECT_LT(std::fabs(v[8]), 1.0) << "Def,PST";
    // Steady over the last 20 steps (200 s; the water needs about 130 s to pass).
    const auto& a = rows[39];
    const auto& b = rows[59];
    const double trap = 1.0 - (b[2] - a[2]) / (b[1] - a[1]);
    const Model& m = *r->m;
    double area = 0.0;
    for (int k = 1; k <= m.grid.NoBedCells; ++k) area += m.grid.Barea[k];
    const double wAQ = 0.005 * area / 10.0;
    const double mixed = 1.0 - std::exp(-wAQ), camp = std::min(1.0, wAQ);
    EXPECT_GT(trap, mixed - 0.01) << "mixed " << mixed;  // margin: the slopes of the basin
    EXPECT_LT(trap, camp) << "Camp " << camp;
    // Deposit by halves of the reach (x below and above 50 m), from the bed change at the points.
    double up = 0.0, down = 0.0;
    const Grid& g = m.grid;
    for (int i = 1; i <= m.par.NoGridLinesI; ++i)
        for (int j = 1; j <= m.par.NoGridLinesJ; ++j)
            (g.GridX(i, j) < 50.0 ? up : down) += g.GridPointFields(1, i, j);
    EXPECT_GT(up, down);
    EXPECT_GT(down, 0.0);
}

// A trench 0.5 m deep across the channel from 45 m to 55 m (with 2.5 m slopes) under silt that
// settles on a bed that does not erode: the trench fills, and since the concentration falls along
// the channel its upstream part fills first, so the centroid of its depth deficit moves downstream.
TEST(SedimentLoopPhysics, TrenchFillsAndItsDeficitMovesDownstream) {
    const auto trench = [](const test::ScratchDir& d) {
        d.write("unstruc", test::editGridPoints(d.read("unstruc"), [](double x, double& bed, double&) {
                    const double depth = std::clamp(std::min(x - 42.5, 57.5 - x) / 2.5, 0.0, 1.0) * 0.5;
                    bed -= depth;
                }));
    };
    test::CaseSetup flow;
    flow.prepare = trench;
    auto first = test::runCase(flow);
    ASSERT_TRUE(first->converged()) << first->log();
    test::CaseSetup s;
    s.prepare = trench;
    s.earlier = first.get();
    s.files = {"result"};
    s.extra = kSediment + "F 2 URS\nF 1 E\nS 1 0.0002 0.02\nF 131 1 1000\nM 1 1 0.005\nK 1 60 50000\n";
    auto r = test::runCase(s);
    ASSERT_FALSE(r->endCode.has_value()) << r->log();
    for (const auto& v : continuityRows(r->log())) EXPECT_LT(std::fabs(v[8]), 1.0) << "Def,PST";
    const Model& m = *r->m;
    const Grid& g = m.grid;
    // Deficit below the channel bed (-1 m) at the start and at the end, and its centroid in x.
    double d0 = 0.0, d1 = 0.0, x0 = 0.0, x1 = 0.0;
    for (int i = 1; i <= m.par.NoGridLinesI; ++i)
        for (int j = 1; j <= m.par.NoGridLinesJ; ++j) {
            const double x = g.GridX(i, j);
            if (x < 42.5 || x > 57.5) continue;
            const double end = std::max(-1.0 - g.GridZ(i, j, 1), 0.0);
            const double start = std::max(-1.0 - (g.GridZ(i, j, 1) - g.GridPointFields(1, i, j)), 0.0);
            d0 += start;
            x0 += x * start;
            d1 += end;
            x1 += x * end;
        }
    ASSERT_GT(d0, 0.0);
    EXPECT_LT(d1, 0.95 * d0);              // it fills (by about 8 % in 600 s)
    EXPECT_GT(x1 / d1, x0 / d0 + 0.01);    // and the deficit moves downstream (about 5 cm)
    std::printf("trench deficit %g -> %g, centroid %g m -> %g m\n", d0, d1, x0 / d0, x1 / d1);
}

}  // namespace
}  // namespace vemto
