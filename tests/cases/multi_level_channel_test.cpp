// The example channel (examples/channel) run on several grid levels (F 152): the column level
// (one cell per water column) and, with three levels, a coarser level of two by two columns are
// solved before the grid in every pass, and their change is carried down to the grid. Checked
// against physics (conservation per cross-section, mean velocity Q / A) and against the run on
// the grid alone, whose converged fields it must reproduce.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

#include "flow/iteration/multi_level.h"
#include "runcontrol/initial_run.h"
#include "support/channel_case.h"
#include "support/test_support.h"

namespace vemto {
namespace {


constexpr double kQ = 10000.0;  // l/s
constexpr double kWidth = 10.0, kDepth = 1.0;

using test::ChannelRun;
using test::runChannel;

// The last cell of the grid itself (level 1), behind which the levels' cells follow.
int lastGridCell(const Model& m) { return m.grid.Blocks[static_cast<std::size_t>(LevelRecord(m, 1))].BlockLastCell; }

class MultiLevelChannel : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { single_ = runChannel("").release(); }
    static void TearDownTestSuite() {
        delete single_;
        single_ = nullptr;
    }
    static ChannelRun* single_;
};
ChannelRun* MultiLevelChannel::single_ = nullptr;

TEST_P(MultiLevelChannel, ConservesTheDischargeAndMatchesTheSingleLevelRun) {
    const auto run = runChannel(format("F 152 %d\n", GetParam()));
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

    // Every interior cross-section of the grid carries the inflow; the middle reach has Q / A.
    std::map<int, double> section;
    double uv = 0.0, vol = 0.0;
    for (int c = 1; c <= last; ++c) {
        if (g.Ccellw[c] > 0) section[g.Bi[g.Cbedcell[c]]] += m.flow.Fflux[g.Csurfw[c]];
        if (g.Cxcenter[c] >= 40.0 && g.Cxcenter[c] <= 60.0) {
            uv += m.flow.Cu[c] * g.Cvolume[c];
            vol += g.Cvolume[c];
        }
    }
    ASSERT_GE(section.size(), 10u);
    for (const auto& [i, q] : section) EXPECT_NEAR(q, kQ, 1e-5 * kQ) << "section at i = " << i;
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
