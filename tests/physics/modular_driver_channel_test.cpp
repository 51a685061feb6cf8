// The modular water-flow driver (F 328 = 1) in whole runs of the example channel (100 m x 10 m,
// 1 m deep, 10 m3/s): it solves the same equations as the default driver and so must reach the
// same flow and carry the inflow through every cross-section; over hundreds of outer steps it
// counts and reports degenerate cells.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>

#include "flow/drivers/flow_drivers.h"
#include "runcontrol/run_log.h"
#include "support/case_run.h"

namespace vemto {
namespace {

using test::CaseRun;
using test::runCase;

constexpr double kQ = 10000.0;  // l/s, numerically kg/s

// The modular driver runs the equation steps of the default driver in the same order with the
// same options, so both stop at the same iterate of the same flow: the fields agree to 1e-6 of
// their largest values, and every interior cross-section carries the inflow (to the 1e-5 that the
// convergence limit leaves as continuity defect of the cells).
TEST(ModularDriverChannel, ReachesTheFlowOfTheDefaultDriver) {
    const auto plain = runCase();
    const auto modular = runCase({.extra = "F 328 1\n"});
    for (const CaseRun* r : {plain.get(), modular.get()}) {
        ASSERT_FALSE(r->endCode) << *r->endCode << r->log();
        ASSERT_TRUE(r->converged()) << r->log();
        EXPECT_EQ(r->m->it.FlowDiverged, 0);
    }
    const Model& a = *plain->m;
    const Model& b = *modular->m;
    EXPECT_EQ(b.run.RoutineText.get(), format(" ZA-Dudo new %d     ", 1));
    ASSERT_EQ(a.grid.NoCells, b.grid.NoCells);
    double umax = 0.0, pmax = 0.0, kmax = 0.0, du = 0.0, dp = 0.0, dk = 0.0;
    for (int c = 1; c <= a.grid.NoCells; ++c) {
        umax = std::max(umax, std::fabs(a.flow.Cu[c]));
        pmax = std::max(pmax, std::fabs(a.flow.Cpres[c]));
        kmax = std::max(kmax, std::fabs(a.flow.Ckinen[c]));
        du = std::max({du, std::fabs(a.flow.Cu[c] - b.flow.Cu[c]), std::fabs(a.flow.Cv[c] - b.flow.Cv[c]),
                       std::fabs(a.flow.Cw[c] - b.flow.Cw[c])});
        dp = std::max(dp, std::fabs(a.flow.Cpres[c] - b.flow.Cpres[c]));
        dk = std::max(dk, std::fabs(a.flow.Ckinen[c] - b.flow.Ckinen[c]));
    }
    EXPECT_LE(du, 1e-6 * umax);
    EXPECT_LE(dp, 1e-6 * pmax);
    EXPECT_LE(dk, 1e-6 * kmax);

    const Grid& g = b.grid;
    std::map<int, double> section;
    for (int c = 1; c <= g.NoCells; ++c)
        if (g.Ccellw[c] > 0) section[g.Bi[g.Cbedcell[c]]] += b.flow.Fflux[g.Csurfw[c]];
    ASSERT_GE(section.size(), 10u);
    for (const auto& [i, q] : section) EXPECT_NEAR(q, kQ, 1e-5 * kQ) << "section at i = " << i;
}

// Every cell marked degenerate: the last inner iteration of every outer step counts its largest
// defect under the cell's code, and once the pressure correction has nearly converged
// (MaxResidual[4] < 0.03, after some 540 outer steps) with the F 1 letter D and F 235 set, the
// cell's block goes to the log.
void modularAllDegenerate(Model& m) {
    for (int c = 1; c <= m.grid.NoCells; ++c) m.grid.Ctrekant[c] = 2;
    WaterSolveNew(m);
}

TEST(ModularDriverChannel, DegenerateCellsCountedAndDumped) {
    TaskEntryPoints tasks = systemTasks();
    tasks.WaterSolveNew = modularAllDegenerate;
    const auto r = runCase({.extra = "F 328 1\nF 1 D\nF 235 1\nF 153 1\nK 1 560 50000\n", .tasks = tasks});
    ASSERT_FALSE(r->endCode) << *r->endCode;
    const Model& m = *r->m;
    ASSERT_EQ(m.it.OuterStepCount, 560);
    ASSERT_GE(m.it.NoErrorsTrekant.size(), 3u);
    EXPECT_EQ(m.it.NoErrorsTrekant[2], 560);
    const std::string log = r->log();
    const std::size_t at = log.find("\nBugtrap - trekant, Iter = ");
    ASSERT_NE(at, std::string::npos);
    int iter = 0, inner = 0, cell = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + at, "\nBugtrap - trekant, Iter = %d, InnerIter = %d, Cellno = %d", &iter, &inner,
                          &cell),
              3);
    EXPECT_EQ(inner, 1);
    EXPECT_GT(iter, 100);  // not before the pressure correction has nearly converged
    EXPECT_GE(cell, 1);
    EXPECT_LE(cell, m.grid.NoCells);
    EXPECT_NE(log.find("CinvAp: ", at), std::string::npos);
}

}  // namespace
}  // namespace vemto
