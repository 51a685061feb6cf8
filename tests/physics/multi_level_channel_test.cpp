// The example channel (examples/channel) run on several grid levels (F 152): the column level
// (one cell per water column) and, with three levels, a coarser level of two by two columns are
// solved before the grid in every pass, and their change is carried down to the grid. Checked
// against physics (conservation per cross-section on every level, mean velocity Q / A) and
// against the run on the grid alone, whose converged fields it must reproduce in no more outer
// steps.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "flow/drivers/flow_drivers.h"
#include "flow/drivers/multi_level.h"
#include "runcontrol/run_log.h"
#include "support/case_run.h"

namespace vemto {
namespace {

constexpr double kQ = 10000.0;  // l/s
constexpr double kWidth = 10.0, kDepth = 1.0;

using test::CaseRun;
using test::runCase;

// The last cell of the grid itself (level 1), behind which the levels' cells follow.
int lastGridCell(const Model& m) { return m.grid.Blocks[static_cast<std::size_t>(LevelRecord(m, 1))].BlockLastCell; }

// What the runs of one level came to: outer steps, runs, runs that stopped on a failure, and the
// largest residual at the end of its last run.
struct LevelRuns {
    int steps = 0, runs = 0, stops = 0;
    double lastResidual = 0.0;
};
std::map<int, LevelRuns> levelRuns;
int singleSteps = 0;

void countedLevelRun(Model& m) {
    const int before = m.it.OuterStepCount;
    WaterSolve(m);
    LevelRuns& r = levelRuns[m.run.CurrentLevel];
    r.steps += m.it.OuterStepCount - before;
    r.runs += 1;
    r.stops += m.it.FlowDiverged != 0 ? 1 : 0;
    r.lastResidual = m.it.ResMax;
}
void countedMultiLevel(Model& m) { WaterSolveLevels(m, countedLevelRun); }
void countedSingleLevel(Model& m) {
    const int before = m.it.OuterStepCount;
    WaterSolve(m);
    singleSteps = m.it.OuterStepCount - before;
}
TaskEntryPoints countedTasks() {
    TaskEntryPoints t = systemTasks();
    t.WaterSolve = countedSingleLevel;
    t.WaterSolveMultiLevel = countedMultiLevel;
    return t;
}

// The discharge through every cross-section of the cells first .. last that has cells on both
// sides, by the x of the cells' centres (the sections of the straight channel).
std::map<long, double> sections(const Model& m, int first, int last) {
    const Grid& g = m.grid;
    std::map<long, double> q;
    for (int c = first; c <= last; ++c)
        if (g.Ccellw[c] > 0) q[std::lround(1000.0 * g.Cxcenter[c])] += m.flow.Fflux[g.Csurfw[c]];
    return q;
}

// The run on the grid alone, made once for the level counts of the suite.
class MultiLevelChannel : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { single_ = runCase({.tasks = countedTasks()}).release(); }
    static void TearDownTestSuite() {
        delete single_;
        single_ = nullptr;
    }
    static CaseRun* single_;
};
CaseRun* MultiLevelChannel::single_ = nullptr;

TEST_P(MultiLevelChannel, ConservesTheDischargeAndMatchesTheSingleLevelRun) {
    levelRuns.clear();
    const auto run = runCase({.extra = format("F 152 %d\n", GetParam()), .tasks = countedTasks()});
    const Model& m = *run->m;
    const Model& a = *single_->m;
    const Grid& g = m.grid;
    const std::string log = run->dir.read("boogie");
    ASSERT_FALSE(run->endCode) << *run->endCode << log;

    // The levels are built behind the grid, and the grid's run converged.
    const int last = lastGridCell(m);
    EXPECT_EQ(g.NoBlocks, a.grid.NoBlocks + GetParam() - 1 + (GetParam() == 1 ? 1 : 0));
    ASSERT_EQ(last, a.grid.NoCells);
    EXPECT_GT(g.NoCells, last);
    EXPECT_EQ(m.run.CurrentLevel, 1);
    EXPECT_EQ(m.it.FlowDiverged, 0) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_LT(m.it.ResMax, 1e-3);
    EXPECT_NE(log.find("Solution converged\n"), std::string::npos);

    // Every coarse level converged in its runs, none stopped, and each interior cross-section of
    // its own carries the inflow within 1e-5 (the level's continuity residual at convergence).
    for (int L = 2; L <= GetParam(); ++L) {
        SCOPED_TRACE(L);
        const LevelRuns& r = levelRuns[L];
        EXPECT_GT(r.runs, 0);
        EXPECT_EQ(r.stops, 0);
        EXPECT_LT(r.lastResidual, 1e-3);
        const BlockRecord& b = g.Blocks[static_cast<std::size_t>(LevelRecord(m, L))];
        const auto q = sections(m, b.BlockFirstCell, b.BlockLastCell);
        EXPECT_GE(q.size(), L == 2 ? 19u : 9u);
        for (const auto& [x, flow] : q) EXPECT_NEAR(flow, kQ, 1e-5 * kQ) << "section at x = " << 0.001 * x;
    }
    // The grid, started from the coarse levels' flow, converged in no more outer steps than alone.
    EXPECT_EQ(levelRuns[1].stops, 0);
    EXPECT_LE(levelRuns[1].steps, singleSteps);
    EXPECT_GT(singleSteps, 0);

    // Every interior cross-section of the grid carries the inflow; the middle reach has Q / A.
    const auto section = sections(m, 1, last);
    double uv = 0.0, vol = 0.0;
    for (int c = 1; c <= last; ++c) {
        if (g.Cxcenter[c] >= 40.0 && g.Cxcenter[c] <= 60.0) {
            uv += m.flow.Cu[c] * g.Cvolume[c];
            vol += g.Cvolume[c];
        }
    }
    ASSERT_GE(section.size(), 10u);
    for (const auto& [x, q] : section) EXPECT_NEAR(q, kQ, 1e-5 * kQ) << "section at x = " << 0.001 * x;
    const double U = 0.001 * kQ / (kWidth * kDepth);
    EXPECT_NEAR(uv / vol, U, 1e-3 * U);

    // The grid's fields are those of the run on the grid alone, within the convergence limit.
    // Under the fixed water surface the pressure is set by its gradients alone, up to a constant
    // that the route to convergence leaves: the pressures agree once their means do.
    double umax = 0.0, pmax = 0.0, du = 0.0, dp = 0.0, offset = 0.0, volume = 0.0;
    for (int c = 1; c <= last; ++c) {
        offset += (m.flow.Cpres[c] - a.flow.Cpres[c]) * g.Cvolume[c];
        volume += g.Cvolume[c];
    }
    offset /= volume;
    for (int c = 1; c <= last; ++c) {
        umax = std::max(umax, std::fabs(a.flow.Cu[c]));
        pmax = std::max(pmax, std::fabs(a.flow.Cpres[c]));
        du = std::max({du, std::fabs(a.flow.Cu[c] - m.flow.Cu[c]), std::fabs(a.flow.Cv[c] - m.flow.Cv[c]),
                       std::fabs(a.flow.Cw[c] - m.flow.Cw[c])});
        dp = std::max(dp, std::fabs(a.flow.Cpres[c] + offset - m.flow.Cpres[c]));
    }
    EXPECT_LT(du, 1e-2 * umax);
    EXPECT_LT(dp, 1e-2 * pmax) << "pressure offset " << offset;
}

INSTANTIATE_TEST_SUITE_P(Levels, MultiLevelChannel, ::testing::Values(2, 3));

}  // namespace
}  // namespace vemto
