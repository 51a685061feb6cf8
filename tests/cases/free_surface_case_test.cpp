// The free-surface update in short water-flow runs of the example channel (100 m x 10 m on 20 x 10
// columns, 10 levels) without discharge: a lake at rest keeps its level, a dry reference cell
// stops the run, and the uniform shift follows the time table of the reference level.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "flow/surface/free_surface.h"
#include "flow/surface/level_correction.h"
#include "support/case_run.h"

namespace vemto {
namespace {

using test::CaseRun;
using test::ScratchDir;

constexpr int kLevels = 11;  // grid lines in K of the example

// The example channel as a lake: no discharge, a flat level at 0 m over a flat bed at -1 m, with
// the data sets `extra` appended to "control".
test::CaseSetup lake(const std::string& extra) { return {.extra = extra, .still = true}; }
std::unique_ptr<CaseRun> runLake(const std::string& extra) { return test::runCase(lake(extra)); }

// The water level of every grid point of the block.
template <class F>
void forEachPoint(const Model& m, F&& f) {
    const BlockRecord& r = m.grid.Blocks[1];
    for (long i = r.BlockIFirst - 1; i <= r.BlockILast; ++i)
        for (long j = r.BlockJFirst - 1; j <= r.BlockJLast; ++j) f(i, j, m.grid.GridZ(i, j, kLevels));
}

// A lake: no discharge, a flat level at 0 m over a flat bed at -1 m, 20 updates of the direct
// correction (F 36 = 2 every outer step). The surface stays flat and the water at rest.
TEST(FreeSurfaceCase, LakeAtRestKeepsItsLevel) {
    const auto run = runLake("F 36 2\nF 91 21 6\nF 105 1\nF 224 1e30\nK 1 20 50000\n");
    const Model& m = *run->m;
    ASSERT_FALSE(run->endCode) << *run->endCode << run->dir.read("boogie");
    EXPECT_EQ(m.flow.NoSurfaceUpdates, 20);
    forEachPoint(m, [](long i, long j, double z) { EXPECT_NEAR(z, 0.0, 1e-4) << i << " " << j; });
    double vmax = 0.0;
    for (int c = 1; c <= m.grid.NoCells; ++c)
        vmax = std::max({vmax, std::fabs(m.flow.Cu[c]), std::fabs(m.flow.Cv[c]), std::fabs(m.flow.Cw[c])});
    EXPECT_LT(vmax, 1e-5);
}

// A reference column without cells (F 91 outside the block): the message and, in vemto-batch where
// nobody can release pause point 11, the end of the run with -5 instead of a wait.
constexpr const char* kDryMessage =
    "Error 1 in Surface update, reference cell 1 1 is dry\n"
    "This may be due to drying up of the reference cell area\n"
    "If the 2D index does not fit, the problem may be due to that\n"
    "the choise of the number of the G 6 data set was done when F 112 1\n"
    "was used in the control file\n\n";

TEST(FreeSurfaceCase, DryReferenceCellEndsABatchRun) {
    ScratchDir dir;
    const auto r = test::runCaseBatch(dir, lake("F 36 2\nF 91 1 1\nF 105 1\nF 224 1e30\nK 1 3 50000\n"));
    EXPECT_EQ(r.exitCode, -5) << r.stderrText;
    EXPECT_NE(dir.read("boogie").find(kDryMessage), std::string::npos) << dir.read("boogie");
}

// With an interface the worker waits at pause point 11; once released the update ends without
// moving a level and without counting.
TEST(FreeSurfaceCase, DryReferenceCellPausesUntilReleased) {
    CaseRun run;
    test::makeCase(run.dir, lake("F 36 2\nF 91 1 1\nF 105 1\nF 224 1e30\nK 1 3 50000\n"));
    Model& m = *run.m;
    m.run.dir = run.dir.path();
    m.run.interactive = true;
    std::atomic<bool> done{false};
    int released = 0;
    std::thread user([&] {
        while (!done) {
            int eleven = 11;
            if (m.run.PauseFlag.compare_exchange_strong(eleven, 0)) ++released;
            std::this_thread::yield();
        }
    });
    run.endCode = test::endCodeOf(m, [](Model& mm) { InitialRun(mm); });
    done = true;
    user.join();
    EXPECT_FALSE(run.endCode) << *run.endCode;
    EXPECT_EQ(released, 3);  // one pause per update of the three outer steps
    EXPECT_EQ(m.flow.NoSurfaceUpdates, 0);
    EXPECT_EQ(m.run.RoutineText.get(), "Error, reference cell 1 1 is dry      ");
    forEachPoint(m, [](long i, long j, double z) { EXPECT_EQ(z, 0.0) << i << " " << j; });
}

// F 36 = 3: the time table moves the reference level by 0.1 m (halfway between 0 m and 0.2 m) and
// every grid point follows by exactly that; the regenerated cells reach the new level.
TEST(FreeSurfaceCase, UniformShiftFollowsTheTimeTable) {
    const auto run = runLake("F 36 3\nF 91 21 6\nF 105 1\nK 1 2 50000\n");
    Model& m = *run->m;
    ASSERT_FALSE(run->endCode) << *run->endCode << run->dir.read("boogie");
    const int before = m.flow.NoSurfaceUpdates;
    EXPECT_GT(before, 0);
    std::map<std::pair<long, long>, double> levels;
    forEachPoint(m, [&](long i, long j, double z) { levels[{i, j}] = z; });
    ASSERT_TRUE(m.bc.TimeiTime.allocate(0, 1) && m.bc.TimeiLevel.allocate(0, 1) && m.bc.TimeiLevel2.allocate(0, 1));
    m.bc.NoTimei = 2;
    m.bc.TimeiTime[0] = 0.0, m.bc.TimeiTime[1] = 100.0;
    m.bc.TimeiLevel[0] = 0.0, m.bc.TimeiLevel[1] = 0.2;
    m.run.SimTime = 50.0;
    const auto code = test::endCodeOf(m, [](Model& mm) { surface(mm); });
    ASSERT_FALSE(code) << *code << run->dir.read("boogie");
    EXPECT_EQ(m.flow.NoSurfaceUpdates, before + 1);
    EXPECT_EQ(m.it.SurfaceChanged, 1);
    forEachPoint(m, [&](long i, long j, double z) {
        EXPECT_EQ(z, (levels[{i, j}] + 0.1)) << i << " " << j;
        EXPECT_EQ(m.grid.GridZ(i, j, kLevels + 1), z);
    });
    for (int c = 1; c <= m.grid.NoCells; ++c)
        if (m.grid.Ccellt[c] == 0) {
            EXPECT_NEAR(m.grid.Czcenter[c] + m.grid.Ckdist[c], 0.1, 1e-9) << c;
        }
}

// The regeneration rebuilds the grid in the arrays it has: a grid that does not fit them ends the
// run with the capacity report of the grid build instead of writing past them.
TEST(FreeSurfaceCase, RegenerationBeyondTheCapacityEndsTheRun) {
    const auto run = runLake("F 36 3\nF 91 21 6\nK 1 1 50000\n");
    Model& m = *run->m;
    ASSERT_FALSE(run->endCode) << *run->endCode;
    m.par.MaxCeller = m.grid.NoCells;
    EXPECT_EQ(test::endCodeOf(m, [](Model& mm) { surface(mm); }), -1);
    EXPECT_NE(run->dir.read("boogie").find("Error: Unstructured arrays are too small. Increase with the F 65 data set.\n"),
              std::string::npos);
}

// The direct level correction on the grid of a lake at rest (pressures 0 after the start), with
// the reference at level 0 m and full relaxation unless a case says otherwise.
class LevelCorrection : public ::testing::Test {
protected:
    void SetUp() override {
        run_ = runLake("F 36 2\nF 91 21 6\nF 143 3\nK 1 0 50000\n");
        ASSERT_FALSE(run_->endCode) << *run_->endCode;
        Model& m = *run_->m;
        for (int c = 0; c <= m.grid.NoCells; ++c) m.flow.Cpres[c] = m.flow.Cu[c] = m.flow.Cv[c] = 0.0;
        m.flow.SurfRefLevel = 0.0;
        m.par.SurfRelax = 1.0;
        m.par.SurfTrendOn = 0;
        ref_.iSurfLocal = TopCellOf(m, static_cast<int>(m.grid.GridZ(21, 6, 0)));
    }
    Model& m() { return *run_->m; }
    std::unique_ptr<CaseRun> run_;
    SurfaceReference ref_;
};

// F 148: a target 1 m above the surface moves no point further from a neighbour of its block than
// the slope limit allows; the first point, with its neighbours still at 0 m, rises by one band.
TEST_F(LevelCorrection, SlopeBandLimitsTheStepToTheNeighbours) {
    Model& mm = m();
    m().par.SurfSlopeLimit = 0.001;
    m().flow.SurfRefLevel = 1.0;
    DirectLevelCorrection(mm, ref_);
    const Grid& g = m().grid;
    const BlockRecord& r = g.Blocks[1];
    EXPECT_NEAR(g.GridZ(r.BlockIFirst - 1, r.BlockJFirst - 1, kLevels), 0.001, 1e-12);
    forEachPoint(m(), [&](long i, long j, double z) {
        EXPECT_GT(z, 0.0);
        if (i < r.BlockILast) {
            const double d = std::hypot(g.GridX(i + 1, j) - g.GridX(i, j), g.GridY(i + 1, j) - g.GridY(i, j));
            EXPECT_LE(std::fabs(g.GridZ(i + 1, j, kLevels) - z), 0.001 * d + 1e-12) << i << " " << j;
        }
        if (j < r.BlockJLast) {
            const double d = std::hypot(g.GridX(i, j + 1) - g.GridX(i, j), g.GridY(i, j + 1) - g.GridY(i, j));
            EXPECT_LE(std::fabs(g.GridZ(i, j + 1, kLevels) - z), 0.001 * d + 1e-12) << i << " " << j;
        }
    });
}

// F 132: a reference level that would leave 0.1 m of water under 2 m/s keeps the depth at which
// the Froude number is F 132 = 1, u^2 / g; the limit 0.5 itself switches the floor off.
TEST_F(LevelCorrection, FroudeFloorKeepsTheCriticalDepth) {
    for (auto [limit, depth] : {std::pair{1.0, 4.0 / 9.81}, std::pair{0.5, 0.1}}) {
        SetUp();
        Model& mm = m();
        for (int c = 1; c <= mm.grid.NoCells; ++c) mm.flow.Cu[c] = 2.0;
        mm.par.SurfFroudeLimit = limit;
        mm.flow.SurfRefLevel = -0.9;
        DirectLevelCorrection(mm, ref_);
        forEachPoint(mm, [&](long i, long j, double z) {
            EXPECT_NEAR(z - mm.grid.GridZ(i, j, 1), depth, 1e-9) << limit << ": " << i << " " << j;
        });
    }
}

// Two reference points, at the outlet (level 0 m) and the inlet (level 0.2 m), equal pressures:
// each point takes the blend of the two levels by its distances to the two reference cells.
TEST_F(LevelCorrection, TwoReferencePointsBlendByDistance) {
    Model& mm = m();
    const Grid& g = mm.grid;
    ref_.iSurfLocal2 = TopCellOf(mm, static_cast<int>(g.GridZ(2, 6, 0)));
    ref_.z2 = 0.2;
    DirectLevelCorrection(mm, ref_);
    const int a = ref_.iSurfLocal, b = ref_.iSurfLocal2;
    forEachPoint(mm, [&](long i, long j, double z) {
        const double d1 = std::hypot(g.GridX(i, j) - g.Cxcenter[a], g.GridY(i, j) - g.Cycenter[a]);
        const double d2 = std::hypot(g.GridX(i, j) - g.Cxcenter[b], g.GridY(i, j) - g.Cycenter[b]);
        EXPECT_NEAR(z, 0.2 * d1 / (d1 + d2), 1e-12) << i << " " << j;
    });
}

// F 143 = 1: the pressure of each column is the line through its samples (0 Pa and 981 Pa at
// samples 1 and 2) at the current sample 3, 1962 Pa; the reference column's samples are 0 Pa.
// Points away from it rise by the pressure head of 1962 Pa; the first grid lines are not visited.
TEST_F(LevelCorrection, TrendVariantExtrapolatesThePressures) {
    Model& mm = m();
    Grid& g = mm.grid;
    ASSERT_TRUE(g.SurfTrendN.allocated());
    mm.par.SurfTrendOn = 1;
    mm.it.SurfTrendCount = 3;
    const BlockRecord& r = g.Blocks[1];
    for (long i = r.BlockIFirst; i <= r.BlockILast; ++i)
        for (long j = r.BlockJFirst; j <= r.BlockJLast; ++j) {
            const bool reference = i == 21 && j == 6;
            g.SurfTrendN(i, j) = 2, g.SurfTrendSumN(i, j) = 3, g.SurfTrendSumN2(i, j) = 5;
            g.SurfTrendSumP(i, j) = reference ? 0.0 : 981.0;
            g.SurfTrendSumNP(i, j) = reference ? 0.0 : 2.0 * 981.0;
        }
    DirectLevelCorrection(mm, ref_);
    EXPECT_NEAR(ref_.pRef, 0.0, 1e-9);
    EXPECT_NEAR(g.SurfTrendSumP(5, 5), 1962.0, 1e-9);
    forEachPoint(mm, [&](long i, long j, double z) {
        if (i < r.BlockIFirst || j < r.BlockJFirst) {
            EXPECT_EQ(z, 0.0) << i << " " << j;
        } else if (i < 19 || j < 4 || j > 7) {
            EXPECT_NEAR(z, 1962.0 * 1.01937e-4, 1e-12) << i << " " << j;
        }
    });
}

// The block-wise update (F 36 = 1: the pressure head of each top cell; 11: the flux balance of
// each top cell) after every outer step of a lake, with the Froude corner weights of the default
// F 179 and with equal weights (F 179 0 0), which pass every level change on: the surface stays
// flat at 0 m and the water at rest under the regenerated grid. The flux balance moves the levels
// explicitly, so its time step (1 s, 0.1 s with F 175) stays within the travel time of a surface
// wave across a 5 m column.
TEST(FreeSurfaceCase, BlockWiseUpdateKeepsALakeAtRest) {
    for (const char* option : {"F 36 1\n", "F 36 1\nF 179 0 0\n", "F 36 11\nF 179 0 0\nF 17 1\n"}) {
        const auto run = runLake(std::string(option) + "F 105 1\nF 224 1e30\nK 1 20 50000\n");
        const Model& m = *run->m;
        ASSERT_FALSE(run->endCode) << option << *run->endCode << run->dir.read("boogie");
        forEachPoint(m, [&](long i, long j, double z) { EXPECT_NEAR(z, 0.0, 1e-4) << option << i << " " << j; });
        double vmax = 0.0;
        for (int c = 1; c <= m.grid.NoCells; ++c)
            vmax = std::max({vmax, std::fabs(m.flow.Cu[c]), std::fabs(m.flow.Cv[c]), std::fabs(m.flow.Cw[c])});
        EXPECT_LT(vmax, 1e-5) << option;
    }
}

}  // namespace
}  // namespace vemto
