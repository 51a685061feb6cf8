#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "flow/drivers/flow_drivers.h"
#include "flow/flow_fixture.h"
#include "program/system_hooks.h"

namespace vemto {
namespace {

using test::FlowCase;
using test::endCodeOf;

// Outer steps without inner iterations (F 33 second value 0) of a transient run that follows an
// earlier run: every step advances the time, keeps the old time level and adds to the run sums; the step that passes the
// end time of F 335 is the last. The end of the run takes the working factors from K 3 again,
// clears FlowRunning and puts back the options a flush may have changed.
TEST(WaterSolveNew, OuterStepsOfATransientRun) {
    FlowCase f(2, 1, 1, [](Parameters& p) {
        p.iterGlobalMax = 10;
        p.InnerIterMax = 0;
        p.TimeStep = 2.0;
        p.EndTime = 5.0;
        p.EqRelax[1] = 0.7;
        p.EqRelax[4] = 0.3;
        p.FluxOptionSaved = 3;
        p.GridArmOptionSaved = 2;
        p.GridArmOption2Saved = 1;
        p.MultigridOnSaved = 0;
    });
    Model& m = f.m;
    wireSystemHooks(m);  // the end of the run writes its results with the system's writers
    ASSERT_TRUE(m.flow.CuOld.allocated());
    // As a flush of an earlier run left them.
    m.par.FluxInterpOption = 7;
    m.par.GridArmOption = 9;
    m.par.GridArmOption2 = 5;
    m.par.MultigridOn = 1;
    std::vector<std::pair<int, double>> steps;
    m.it.OuterStepReport = [&](Model& x) { steps.emplace_back(x.run.Iter, x.run.SimTime); };
    m.run.FlowRunning = 1;
    m.it.FlowStarted = 1;  // a later run of the process: the fields are kept
    m.flow.Cu[1] = 0.25;
    ASSERT_FALSE(endCodeOf(m, WaterSolveNew).has_value()) << f.dir.read("boogie");
    EXPECT_EQ(steps, (std::vector<std::pair<int, double>>{{1, 2.0}, {2, 4.0}, {3, 6.0}}));
    EXPECT_EQ(m.it.OuterStepCount, 3);
    EXPECT_EQ(m.it.InnerIterSum, 0);
    EXPECT_EQ(m.it.LastInnerIter, 0);
    EXPECT_DOUBLE_EQ(m.flow.CuOld[1], 0.25);
    EXPECT_EQ(m.it.FlowStarted, 1);
    EXPECT_DOUBLE_EQ(m.flow.RelaxVel, 0.7);
    EXPECT_DOUBLE_EQ(m.flow.InvRelaxVel, 1.0 / 0.7);
    EXPECT_DOUBLE_EQ(m.flow.RelaxPres, 0.3);
    EXPECT_EQ(m.run.FlowRunning.load(), 0);
    EXPECT_EQ(m.par.FluxInterpOption, 3);
    EXPECT_EQ(m.par.GridArmOption, 2);
    EXPECT_EQ(m.par.GridArmOption2, 1);
    EXPECT_EQ(m.par.MultigridOn, 0);
}

}  // namespace
}  // namespace vemto
