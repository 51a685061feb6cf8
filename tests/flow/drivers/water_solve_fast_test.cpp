#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "flow/drivers/flow_drivers.h"
#include "flow/flow_fixture.h"
#include "flow/steps/convergence.h"
#include "program/system_hooks.h"

namespace vemto {
namespace {

using test::FlowCase;

// A channel of 4 x 2 columns of 2 cells with 40 l/s in at the west end and out at the east end,
// wired as a run (the driver ends with the system's result writers).
FlowCase& withGroups(FlowCase& f) {
    Model& m = f.m;
    wireSystemHooks(m);
    test::westGroup(m, 1, 1, 40.0);
    DischargeGroup& out = m.bc.DischargeGroups[2];
    out.DgInflow = 0;
    const Grid& g = m.grid;
    for (int c = 1; c <= g.NoCells; ++c)
        if (g.Ccelle[c] == 0) {
            out.DgFaces.push_back(g.Csurfe[c]);
            out.GroupArea += g.Farea[g.Csurfe[c]];
        }
    out.DgNoFaces = static_cast<int>(out.DgFaces.size());
    return f;
}

void fastRun(Parameters& p) {
    p.FastSolverFlag = 1;
    p.iterGlobalMax = 40;
    p.NoContinuityCheck = 1;
}

// A residual that is not a number ends the run as diverged in its first inner iteration, not
// after the whole iteration limit.
TEST(WaterSolveFast, NotANumberDiverges) {
    FlowCase f(4, 2, 2, fastRun);
    withGroups(f);
    Model& m = f.m;
    WaterSolveFast(m);  // a first run sets the start fields
    m.flow.Cu[3] = std::numeric_limits<double>::quiet_NaN();
    m.run.FlowRunning = 1;
    EXPECT_FALSE(test::endCodeOf(m, WaterSolveFast).has_value());
    const std::string log = f.dir.read("boogie");
    EXPECT_NE(log.find("Solution diverged\n"), std::string::npos) << log;
    EXPECT_EQ(m.run.Iter, 1);
    EXPECT_EQ(m.it.FlowDiverged, 1);
    EXPECT_EQ(m.run.FlowRunning.load(), 0);
    EXPECT_EQ(m.run.StatusText.get(), "Solution diverged  ");
}

// With threads the coupled system is still solved by the coupled solver: with the pressure
// correction kept on one thread (ninth value of G 50) two threads give the serial fields.
TEST(WaterSolveFast, ThreadsSolveTheCoupledSystem) {
    std::vector<double> serial;
    for (int threads : {0, 2}) {
        FlowCase f(4, 2, 2, [threads](Parameters& p) {
            fastRun(p);
            p.iterGlobalMax = 15;
            p.NoThreads = threads;
            p.OmpRegionSwitch[8] = 1;
        });
        withGroups(f);
        Model& m = f.m;
        EXPECT_FALSE(test::endCodeOf(m, WaterSolveFast).has_value()) << f.dir.read("boogie");
        for (int c = 1; c <= m.grid.NoCells; ++c) {
            if (threads == 0) {
                serial.push_back(m.flow.Cu[c]);
                serial.push_back(m.flow.Ckinen[c]);
            } else {
                EXPECT_DOUBLE_EQ(m.flow.Cu[c], serial[static_cast<std::size_t>(2 * c - 2)]) << c;
                EXPECT_DOUBLE_EQ(m.flow.Ckinen[c], serial[static_cast<std::size_t>(2 * c - 1)]) << c;
            }
        }
        EXPECT_GT(std::fabs(m.flow.Cu[1]), 1e-3);
    }
}

// The statistics line of the report over a range without a top cell writes 0 for the average
// instead of dividing by zero.
TEST(WaterSolveFast, StatisticsLineWithoutTopCells) {
    FlowCase f(2, 1, 2, [](Parameters& p) { p.StatLineOption = 3; });
    Model& m = f.m;
    f.fill(m.flow.Cu, [](int) { return 1.0; });
    ASSERT_GT(m.grid.Ccellt[1], 0);
    m.grid.CellRangeFirst = m.grid.CellRangeLast = 1;
    StatisticsLine(m);
    EXPECT_EQ(f.dir.read("boogie"), "Average top velocity: 0.000000e+00\n");
}

}  // namespace
}  // namespace vemto
