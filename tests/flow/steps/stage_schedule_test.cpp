#include "flow/steps/stage_schedule.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "flow/step_fixture.h"
#include "flow/steps/momentum_step.h"
#include "flow/steps/step_partitions.h"
#include "flow/steps/turbulence_step.h"
#include "runcontrol/run_log.h"
#include "solvers/solver_fixture.h"

namespace vemto {
namespace {

using test::kStepForms;
using test::SolverCase;
using test::StepCase;

// Options that decide which stages of the momentum, pressure and turbulence passes run and which
// of them run apart on this thread, so that the fused schedule meets each way a region can be cut.
struct OptionSet {
    const char* name;
    std::function<void(Parameters&)> set;
};

const OptionSet kOptionSets[] = {
    {"defaults", [](Parameters&) {}},
    {"transient", [](Parameters& p) { p.TimeStep = 10.0; }},
    {"transient term after the relaxation", [](Parameters& p) {
         p.TimeStep = 10.0;
         p.NoTransientTerm = 1;
     }},
    {"few neighbours (F 382)", [](Parameters& p) { p.ApFixOption = 1; }},
    {"thin columns' mean 1 / Cap (F 327)", [](Parameters& p) { p.EddyOptionF327 = 1; }},
    {"wall functions", [](Parameters& p) { p.WallFunctionsOption = 1; }},
    {"shallow wall cells", [](Parameters& p) {
         p.ShallowWallOption = 1;
         p.MinDepth = 0.4;
     }},
    {"degenerate cells doubled", [](Parameters& p) { p.OptionF235 = 11; }},
    // Transient, so that the central coefficient holds the transient term before the neighbour
    // coefficients are added (in steady flow it is 0 there and the pressure pass takes 1 / 0).
    {"1 / Cap kept before relaxation", [](Parameters& p) {
         p.MomentumPath = 1;
         p.TimeStep = 10.0;
     }},
    {"limiter scheme", [](Parameters& p) { p.EqScheme[1] = p.EqScheme[2] = p.EqScheme[3] = 10; }},
    {"second-order scheme", [](Parameters& p) { p.EqScheme[1] = 1; }},
    {"serial momentum and sources (G 50)", [](Parameters& p) {
         p.OmpRegionSwitch[2] = 1;
         p.OmpRegionSwitch[5] = 1;
     }},
    {"serial clearing and assembly (G 50)", [](Parameters& p) {
         p.OmpRegionSwitch[1] = 1;
         p.OmpRegionSwitch[9] = 1;
     }},
    {"dead-end damping", [](Parameters& p) { p.WindTurbOption = 1; }},
    {"serial pressure fluxes, central coefficients and corrections (G 50)", [](Parameters& p) {
         p.OmpRegionSwitch[3] = 1;
         p.OmpRegionSwitch[4] = 1;
         p.OmpRegionSwitch[7] = 1;
     }},
    {"pressure coefficients raised, with additions and a face-area floor", [](Parameters& p) {
         p.PressureOptionF373 = 1;
         p.OptionF316 = 5;
         p.PcoeffAverage = 1;
     }},
    {"corner floors and isolated cells", [](Parameters& p) {
         p.PcoeffAverage = 4;
         p.IsolatedCellAp = 1;
     }},
    {"degenerate cells' defects halved (F 235 = 7)", [](Parameters& p) { p.OptionF235 = 7; }},
    {"vertical fluxes from continuity", [](Parameters& p) { p.VerticalFromContinuity = 1; }},
};

std::vector<unsigned char> bytesOf(const std::vector<double>& v) {
    std::vector<unsigned char> b(v.size() * sizeof(double));
    if (!v.empty()) std::memcpy(b.data(), v.data(), b.size());
    return b;
}

// The fields, the residuals and the continuity totals after two inner iterations of the
// momentum, pressure and turbulence passes on 4 partitions, under the given schedule.
std::vector<unsigned char> run(const OptionSet& options, const StepForm& form, StageSchedule schedule) {
    StepCase k(0.5, [&](Parameters& p) {
        p.NoThreads = 4;
        options.set(p);
    });
    setStageSchedule(schedule);
    const auto end = test::endCodeOf(k.m, [&](Model&) { k.iterate(form, 2); });
    setStageSchedule(StageSchedule::Fused);
    EXPECT_FALSE(end.has_value()) << "the run ended with " << end.value_or(0) << ": " << k.dir.read("boogie");
    std::vector<double> v = k.fields();
    for (int eq = 1; eq <= 6; ++eq) v.push_back(k.m.eq.MaxResidual[static_cast<std::size_t>(eq)]);
    const Model& m = k.m;
    for (int c = 1; c <= m.grid.NoCells; ++c) {
        v.push_back(m.eq.CinvAp[c]);
        v.push_back(m.flow.Cpres[c]);
        v.push_back(m.eq.CfStorage[c]);  // the pressure correction
    }
    for (int f = 1; f <= m.grid.NoSurfaces; ++f) v.push_back(m.flow.Fflux[f]);
    v.push_back(m.it.ContinuityDefect);
    v.push_back(m.it.MaxCellDefect);
    v.push_back(m.it.MaxResCell);
    return bytesOf(v);
}

// The momentum, pressure and turbulence passes give the same bytes whether their row-local stages
// share parallel regions or each stage runs on its own loop, over option sets that cut the regions
// in every place a serial stage can stand, in both driver forms.
TEST(StageSchedule, FusedAndSeparateSchedulesGiveTheSameBytes) {
    for (const StepForm& form : kStepForms) {
        for (const OptionSet& o : kOptionSets) {
            SCOPED_TRACE(o.name);
            const auto fused = run(o, form, StageSchedule::Fused);
            EXPECT_EQ(fused, run(o, form, StageSchedule::Separate));
        }
    }
}

// The scheduler itself: consecutive row-local stages of one partition count share a region and
// run in list order on each partition; a stage on this thread, a different partition count or the
// Separate schedule runs apart; disabled stages never run; a stamp inside a region is left out.
TEST(StageSchedule, RunsRowLocalStagesInOrderPerPartitionAndSkipsDisabledOnes) {
    StepCase k(0.5, [](Parameters& p) { p.NoThreads = 3; });
    Model& m = k.m;
    const int n = m.grid.CellRangeLast - m.grid.CellRangeFirst + 1;
    for (StageSchedule schedule : {StageSchedule::Fused, StageSchedule::Separate}) {
        setStageSchedule(schedule);
        std::vector<std::string> trace(static_cast<std::size_t>(n) + 1);
        std::string once;
        auto mark = [&](char c) {
            return [&trace, &m, c](int a, int b) {
                for (int x = a; x <= b; ++x) trace[static_cast<std::size_t>(x - m.grid.CellRangeFirst)] += c;
            };
        };
        StageList s;
        s.push_back(rangeStage("a", StageRange::Cells, 3, true, true, mark('a')));
        s.push_back(rangeStage("off", StageRange::Cells, 3, true, false, mark('x')));
        s.push_back(rangeStage("b", StageRange::Cells, 3, true, true, mark('b')));
        s.push_back(onceStage("serial", true, [&] { once += trace[0].size() == 2 ? "after b;" : "too early;"; }));
        s.push_back(rangeStage("c", StageRange::Cells, 1, true, true, mark('c')));
        s.push_back(rangeStage("d", StageRange::Cells, 3, false, true, mark('d')));
        runStages(m, s);
        for (int x = 0; x < n; ++x) EXPECT_EQ(trace[static_cast<std::size_t>(x)], "abcd") << "cell " << x;
        EXPECT_EQ(once, "after b;");
    }
    setStageSchedule(StageSchedule::Fused);
}

// A cell loop f on `parts` partitions that may end the run, then the residual stages.
StageList loopThenResidual(Model& m, int parts, const std::function<void(int, int)>& f) {
    StageList s;
    s.push_back(rangeStage("loop", StageRange::Cells, parts, true, true, f));
    s.back().mayEnd = true;
    appendResidualStages(m, s, parts);
    return s;
}

// A loop that may end the run and the residual stages in one region give StepResidual's residual;
// an end recorded by a partition ends the run with its code once the region is left, and no
// partition forms its residual after it.
TEST(StageSchedule, ResidualAfterAStageThatMayEndTheRun) {
    for (const int parts : {2, 3, 4}) {
        SolverCase k(6, 4, 5, [&](Parameters& p) { p.NoThreads = parts; });
        Model& m = k.m;
        k.randomSystem(5, false);
        StepResidual(m, parts);
        const double expected = m.eq.MaxResidual[1];
        m.eq.MaxResidual[1] = -1.0;
        std::atomic<int> loops{0};
        runStages(m, loopThenResidual(m, parts, [&](int, int) { ++loops; }));
        EXPECT_EQ(loops.load(), parts);
        EXPECT_EQ(m.eq.MaxResidual[1], expected) << parts;

        m.it.PartResidual.assign(static_cast<std::size_t>(parts) + 1, -7.0);
        const auto code = test::endCodeOf(m, [&](Model& x) {
            runStages(x, loopThenResidual(x, parts, [&x](int a, int) {
                if (a == x.grid.CellRangeFirst) endOrDefer(x, -30);
            }));
        });
        EXPECT_EQ(code, -30);
        for (int q = 1; q <= parts; ++q) EXPECT_EQ(m.it.PartResidual[static_cast<std::size_t>(q)], -7.0) << q;
        EXPECT_EQ(m.run.DeferredEnd.load(), 0);
    }
}

}  // namespace
}  // namespace vemto
