// The example channel (examples/channel: 100 m x 10 m, 1 m deep, 10 m3/s) on its column level,
// depth-averaged (F 68 = 3) and hydrostatic (F 68 = 1), for a few outer steps: still water stays
// still, runs end on failures, and the sediment loop drives the hydrostatic run by its counter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "flow/drivers/flow_drivers.h"
#include "runcontrol/run_log.h"
#include "support/case_run.h"

namespace vemto {
namespace {

using test::runCase;

// The column level: the last block, one cell per water column behind the cells of the grid.
const BlockRecord& columnLevel(const Model& m) { return m.grid.Blocks[static_cast<std::size_t>(m.grid.NoBlocks)]; }
bool onColumnLevel(const Model& m, int c) { return c >= columnLevel(m).BlockFirstCell; }

// Without inflow the water stays still and level: every velocity stays 0 and no outer step
// changes the pressure.
TEST(ColumnDrivers, StillWaterStaysStill) {
    for (const char* extra : {"F 68 3\nK 1 20 50000\n", "F 68 1\nK 1 20 50000\n"}) {
        const auto run = runCase({.extra = extra, .still = true});
        const Model& m = *run->m;
        ASSERT_FALSE(run->endCode) << extra << run->dir.read("boogie");
        EXPECT_EQ(m.it.FlowDiverged, 0) << extra;
        double umax = 0.0, pmin = 1e300, pmax = -1e300;
        for (int c = 1; c <= m.grid.NoCells; ++c) {
            umax = std::max({umax, std::fabs(m.flow.Cu[c]), std::fabs(m.flow.Cv[c]), std::fabs(m.flow.Cw[c])});
            if (m.grid.Ccellt[c] == 0 && !onColumnLevel(m, c)) {
                pmin = std::min(pmin, m.flow.Cpres[c]);
                pmax = std::max(pmax, m.flow.Cpres[c]);
            }
        }
        EXPECT_LT(umax, 1e-9) << extra;
        EXPECT_LT(pmax - pmin, 1e-6) << extra;
    }
}

// Runs that end on a failure, each after one outer step that sets the start fields: a pressure
// that is not a number gives residuals that are not numbers and ends the run as diverged; a face
// flux that is not a number leaves the central coefficient of the cell on its west side without
// an inverse and stops the depth-integrated equations, which stops the run, marked as diverged,
// after the report.
TEST(ColumnDrivers, RunsEndOnFailures) {
    for (const bool pressure : {true, false}) {
        const auto run = runCase({.extra = "F 2 U\nF 68 3\n"});
        ASSERT_FALSE(run->endCode) << run->dir.read("boogie");
        Model& m = *run->m;
        m.par.iterGlobalMax = 1;
        WaterSolve2D(m);
        ASSERT_EQ(m.it.FlowDiverged, 0);
        m.par.iterGlobalMax = 50;
        const int c = columnLevel(m).BlockFirstCell + 30;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        if (pressure)
            m.flow.Cpres[c] = nan;
        else
            m.flow.Fflux[m.grid.Csurfe[c]] = nan;
        WaterSolve2D(m);
        EXPECT_EQ(m.it.FlowDiverged, 1) << pressure;
        EXPECT_EQ(m.run.Iter, 1) << pressure;
        EXPECT_EQ(m.run.FlowRunning, 0);
        const std::string log = run->dir.read("boogie");
        if (pressure) {
            EXPECT_EQ(m.run.StatusText.get(), "Solution diverged  ");
            EXPECT_TRUE(log.ends_with("Solution diverged\n")) << log.substr(log.size() - 300);
        } else {
            EXPECT_EQ(m.run.StatusText.get(), format("Error, Cap(%d) = %e\n", c, m.eq.Cap[c]));
            EXPECT_NE(log.find(format("Error 4, Cap(%d) = ", c)), std::string::npos);
        }
    }
}

// Called by the sediment time loop (F 37), a run takes the loop's iteration counter as its
// first outer step and runs its time steps to the outer-step limit: entering at step 5 with a
// limit of 8 and 10 s steps it runs steps 5 to 8 and returns with the counter at 9 after 40 s;
// a transient run does not end at convergence.
TEST(ColumnDrivers, SedimentLoopRunsFromItsIterationCounter) {
    const auto run = runCase({.extra = "F 2 U\nF 68 1\nF 33 10 1\n"});
    ASSERT_FALSE(run->endCode) << run->dir.read("boogie");
    Model& m = *run->m;
    m.par.TransientSediment = 1;
    m.par.iterGlobalMax = 8;
    m.run.Iter = 5;
    WaterSolveHystat(m);
    EXPECT_EQ(m.run.Iter, 9);
    EXPECT_DOUBLE_EQ(m.run.SimTime, 40.0);
    EXPECT_EQ(m.it.FlowDiverged, 0);
    EXPECT_EQ(run->dir.read("boogie").find("Solution converged"), std::string::npos);
}

}  // namespace
}  // namespace vemto
