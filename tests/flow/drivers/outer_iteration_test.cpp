#include "flow/drivers/outer_iteration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flow/flow_fixture.h"

namespace vemto {
namespace {

using test::FlowCase;

// What the driver's steps saw, in order.
std::vector<std::string> calls;
// How the inner iterations end: the largest residual they leave, and the step (outer * 100 +
// inner) whose inner iteration asks the driver to return at once (0: none).
double residual = 1.0;
int returnAt = 0;

void note(Model& m, const char* what) { calls.push_back(what + std::to_string(m.run.Iter)); }

const DriverSteps kSteps{
    .startRun = [](Model& m) { note(m, "start"); },
    .relaxation = RelaxationSet::All,
    .beginOuterStep = [](Model& m) { note(m, "begin"); },
    .innerIteration =
        [](Model& m, int k, const EntryFields&) {
            calls.push_back("inner" + std::to_string(m.run.Iter) + "." + std::to_string(k));
            for (int e = 1; e <= 6; ++e) m.eq.MaxResidual[static_cast<std::size_t>(e)] = residual;
            m.it.PrevInnerResidual = residual;
            return 100 * m.run.Iter + k != returnAt;
        },
    .negativeResultPeriods = false,
    .freeSurfaceSchedule = [](Model& m, double) { note(m, "surface"); },
    .finishRun = [](Model& m) { note(m, "finish"); },
    .leaveRun = [](Model& m) { note(m, "leave"); },
};

// The order of the steps of the skeleton for the three ways a run ends: after its last outer
// step (every outer step ends with the surface schedule and the report; the end of the run
// finishes, writes the results of the unconverged run, then leaves), when an inner iteration asks to return at once, and when the
// convergence test ends the run. An early return leaves before the report and never finishes.
TEST(OuterIteration, StepsInOrderForEveryEndOfTheRun) {
    struct Case {
        const char* name;
        double residual;
        int returnAt;
        int outerSteps;  // outer steps that reached their end (the run sums)
        std::vector<std::string> want;
    };
    const std::vector<Case> cases{
        {"last outer step", 1.0, 0, 2,
         {"start0", "begin1", "inner1.1", "inner1.2", "surface1", "report1", "begin2", "inner2.1", "inner2.2",
          "surface2", "report2", "finish2", "results2", "leave2"}},
        {"return at once", 1.0, 202, 1,
         {"start0", "begin1", "inner1.1", "inner1.2", "surface1", "report1", "begin2", "inner2.1", "inner2.2",
          "leave2", "report2"}},
        {"converged", 0.0, 0, 0, {"start0", "begin1", "inner1.1", "leave1", "report1"}},
    };
    for (const Case& c : cases) {
        FlowCase f(2, 1, 1, [](Parameters& p) {
            p.iterGlobalMax = 2;
            p.InnerIterMax = 2;
        });
        Model& m = f.m;
        m.it.hooks.WriteResultFiles = [](Model& x) { note(x, "results"); };
        m.it.OuterStepReport = [](Model& x) { note(x, "report"); };
        m.run.Iter = 0;
        calls.clear();
        residual = c.residual;
        returnAt = c.returnAt;
        m.run.FlowRunning = 1;
        runOuterIterations(m, kSteps);
        if (c.residual == 0.0) {
            // The convergence test writes the results itself before the driver returns.
            ASSERT_GE(calls.size(), 3u) << c.name;
            EXPECT_EQ(calls[3], "results1") << c.name;
            calls.erase(calls.begin() + 3);
        }
        EXPECT_EQ(calls, c.want) << c.name;
        EXPECT_EQ(m.it.OuterStepCount, c.outerSteps) << c.name;
        EXPECT_EQ(m.run.FlowRunning.load(), c.returnAt == 0 ? 0 : 1) << c.name;
    }
}

// The result files at the end of an outer step by P 10 (every P 10th step, counted from the next
// one) and P 15 (every step after it): positive values in every driver, negative ones only in a
// driver whose steps take them; the run, ending at its limit, writes them once more at its end.
TEST(OuterIteration, ResultPeriodsBySign) {
    struct Case {
        int interval, from;
        bool negative;
        int written;  // of outer steps 1 .. 6 and the end of the run
    };
    for (const Case c : {Case{3, 0, false, 3}, Case{0, 4, false, 3}, Case{-3, 0, false, 1}, Case{-3, 0, true, 3},
                         Case{0, -1, false, 1}, Case{0, -1, true, 7}}) {
        FlowCase f(2, 1, 1, [&](Parameters& p) {
            p.iterGlobalMax = 6;
            p.InnerIterMax = 1;
            p.ResultInterval = c.interval;
            p.ResultFromIter = c.from;
        });
        Model& m = f.m;
        m.it.hooks.WriteResultFiles = [](Model& x) { note(x, "results"); };
        DriverSteps s = kSteps;
        s.negativeResultPeriods = c.negative;
        calls.clear();
        residual = 1.0;
        returnAt = 0;
        runOuterIterations(m, s);
        const auto written =
            std::count_if(calls.begin(), calls.end(), [](const std::string& x) { return x.starts_with("results"); });
        EXPECT_EQ(written, c.written) << c.interval << " " << c.from << " " << c.negative;
    }
}

// The fast driver's differences as flags, for a steady run and a transient MPI run past its end
// time: no wall-clock stamp 0, the ranges over the whole grid at every outer step, the relaxation
// factors kept, no shared convergence test (a residual of 0 does not end a steady run), the
// transient exit below F 54 in an MPI run too, no result files and no run sums at the step end,
// no stop at the end time, and an end of run that only stops it running (no finishRun) and writes
// the results of the unconverged run.
TEST(OuterIteration, FastDriverFlags) {
    struct Case {
        const char* name;
        double timeStep;
        int mpi;
        std::vector<std::string> want;
    };
    const std::vector<Case> cases{
        {"steady", 0.0, 0,
         {"start0", "inner1.1", "inner1.2", "surface1", "report1", "inner2.1", "inner2.2", "surface2", "report2",
          "results2", "leave2"}},
        {"transient MPI past the end time", 10.0, 1,
         {"start0", "inner1.1", "surface1", "report1", "inner2.1", "surface2", "report2", "results2", "leave2"}},
    };
    for (const Case& c : cases) {
        FlowCase f(2, 1, 1, [&](Parameters& p) {
            p.iterGlobalMax = 2;
            p.InnerIterMax = 2;
            p.ResultInterval = 1;
            p.TimeStep = c.timeStep;
            p.EndTime = 1.0;
            p.MpiNumber = c.mpi;
            p.ConvergenceLimit = 0.5;
            p.EqRelax[1] = 0.3;
        });
        Model& m = f.m;
        m.it.hooks.WriteResultFiles = [](Model& x) { note(x, "results"); };
        m.it.OuterStepReport = [](Model& x) { note(x, "report"); };
        DriverSteps s = kSteps;
        s.beginOuterStep = nullptr;
        s.startsWithoutTimerStamp = true;
        s.resetsRangesEachOuterStep = true;
        s.keepsRelaxationFactors = true;
        s.testsConvergenceItself = true;
        s.transientExitWithoutMpiTest = true;
        s.writesResultsInLastInnerIteration = true;
        s.keepsNoRunSums = true;
        s.runsPastEndTime = true;
        s.endOnlyStopsRunning = true;
        m.run.Iter = 0;
        m.it.OmpTimer[0] = -1.0;
        m.flow.RelaxVel = 0.7;
        m.grid.CellRangeLast = 1;
        m.grid.SurfRangeFirst = 2;
        calls.clear();
        residual = 0.0;
        returnAt = 0;
        m.run.FlowRunning = 1;
        runOuterIterations(m, s);
        EXPECT_EQ(calls, c.want) << c.name;
        EXPECT_EQ(m.it.OmpTimer[0], -1.0) << c.name;
        EXPECT_EQ(m.flow.RelaxVel, 0.7) << c.name;
        EXPECT_EQ(m.grid.CellRangeLast, m.grid.NoCells) << c.name;
        EXPECT_EQ(m.grid.SurfRangeFirst, 1) << c.name;
        EXPECT_EQ(m.it.OuterStepCount, 0) << c.name;
        EXPECT_EQ(m.run.FlowRunning.load(), 0) << c.name;
    }
}

}  // namespace
}  // namespace vemto
