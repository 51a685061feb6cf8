// The example channel (examples/channel) as a whole water-flow run: 100 m x 10 m, 1 m deep,
// 10 m3/s in at the west end and out at the east end under a fixed water surface, roughness
// 0.05 m. The run is checked against physics: conservation per cross-section, the mean velocity
// Q / A, a one-dimensional flow away from the ends, the friction slope of the developed reach and
// independence of the thread count.
//
#include <gtest/gtest.h>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>

#include "runcontrol/run_log.h"
#include "support/case_run.h"
#include "support/channel_case.h"

namespace vemto {
namespace {

using test::CaseRun;
using test::runCase;
using test::ScratchDir;

constexpr double kQ = 10000.0;  // l/s, numerically kg/s
constexpr double kWidth = 10.0, kDepth = 1.0, kRoughness = 0.05;

// The largest differences of the velocities and of the pressure between two runs, relative to
// the largest velocity and pressure of the first.
std::pair<double, double> fieldDifference(const Model& a, const Model& b) {
    double umax = 0.0, pmax = 0.0, du = 0.0, dp = 0.0;
    for (int c = 1; c <= a.grid.NoCells; ++c) {
        umax = std::max(umax, std::fabs(a.flow.Cu[c]));
        pmax = std::max(pmax, std::fabs(a.flow.Cpres[c]));
        du = std::max({du, std::fabs(a.flow.Cu[c] - b.flow.Cu[c]), std::fabs(a.flow.Cv[c] - b.flow.Cv[c]),
                       std::fabs(a.flow.Cw[c] - b.flow.Cw[c])});
        dp = std::max(dp, std::fabs(a.flow.Cpres[c] - b.flow.Cpres[c]));
    }
    return {du / umax, dp / pmax};
}

// The converged serial run of the example, made once for the tests of the suite.
class ChannelFlow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { serial_ = runCase().release(); }
    static void TearDownTestSuite() {
        delete serial_;
        serial_ = nullptr;
    }
    static CaseRun* serial_;
};
CaseRun* ChannelFlow::serial_ = nullptr;

// The run converges, writes its results at convergence and ends without an error.
TEST_F(ChannelFlow, ConvergesAndWritesItsResults) {
    const Model& m = *serial_->m;
    EXPECT_FALSE(serial_->endCode) << *serial_->endCode << serial_->dir.read("boogie");
    EXPECT_EQ(m.run.StatusText.get(), " Initial run finished       ");
    EXPECT_NE(serial_->dir.read("boogie").find("Solution converged\n"), std::string::npos);
    EXPECT_EQ(m.it.FlowDiverged, 0);
    EXPECT_EQ(serial_->dir.read("result").rfind(format(" %lf seconds\nResults, iter = %d\n", m.run.SimTime, m.run.Iter), 0),
              0u);
    const std::string bed = serial_->dir.read("bedres.t");
    EXPECT_EQ(bed.rfind(format("Results from VEMTO 2.0, iter = %d\nK 23 13 11 1 %d ", m.run.Iter, m.grid.NoBedCells), 0),
              0u)
        << bed.substr(0, 100);
}

// "result" read back by letter R gives the fields of the run that wrote it (to the nine digits of
// the file), and a run started from it goes on where the first one stopped: its first outer step
// already meets the convergence limit, far below the first residual of a start from rest, and
// the fields do not jump.
TEST_F(ChannelFlow, RestartFromTheResultFile) {
    const Model& a = *serial_->m;
    const auto read = runCase({.extra = "F 2 UR\n", .earlier = serial_, .files = {"result"}});
    ASSERT_FALSE(read->endCode) << read->dir.read("boogie");
    EXPECT_NE(read->dir.read("boogie").find(format("Have read %d cell values from result file\n", a.grid.NoCells)),
              std::string::npos);
    const auto [du0, dp0] = fieldDifference(a, *read->m);
    EXPECT_LE(du0, 1e-8);
    EXPECT_LE(dp0, 1e-8);
    for (int s = 1; s <= a.grid.NoSurfaces; ++s)
        ASSERT_NEAR(read->m->flow.Fflux[s], a.flow.Fflux[s], 1e-8 * kQ) << s;

    const auto cold = runCase({.extra = "K 1 1 50000\n"});
    const auto warm = runCase({.extra = "F 2 URW\nK 1 1 50000\n", .earlier = serial_, .files = {"result"}});
    ASSERT_FALSE(warm->endCode) << warm->dir.read("boogie");
    EXPECT_GT(cold->m->it.ResMax, 0.01);
    EXPECT_LT(warm->m->it.ResMax, 1e-3);
    EXPECT_LT(warm->m->it.ResMax, 0.01 * cold->m->it.ResMax);
    EXPECT_NE(warm->dir.read("boogie").find("Solution converged\n"), std::string::npos);
    const auto [du, dp] = fieldDifference(a, *warm->m);
    EXPECT_LE(du, 1e-3);
    EXPECT_LE(dp, 1e-2);
}

// F 113 = 2 closes only the side faces lower than F 86 (0.001 m): every face of the channel, across
// i and across j, is higher and stays open, and the run converges to the flow of the standard
// interpolation, every cross-section carrying the inflow.
TEST_F(ChannelFlow, ThinFaceClosureConvergesToTheStandardFlow) {
    const auto run = runCase({.extra = "F 113 2\n"});
    ASSERT_FALSE(run->endCode) << run->dir.read("boogie");
    EXPECT_NE(run->dir.read("boogie").find("Solution converged\n"), std::string::npos);
    EXPECT_EQ(run->m->it.FlowDiverged, 0);
    const auto [du, dp] = fieldDifference(*serial_->m, *run->m);
    EXPECT_LE(du, 1e-2);
    EXPECT_LE(dp, 1e-2);
    for (const auto& [i, q] : test::channelSections(*run->m).discharge)
        EXPECT_NEAR(q, kQ, 1e-3 * kQ) << "section at i = " << i;
}

// A result file of another grid stops the start-up run before the computation: vemto-batch ends
// with a non-zero code and says why.
TEST_F(ChannelFlow, ResultOfAnotherGridStopsTheRun) {
    std::string text = serial_->dir.read("result");
    const std::size_t u = text.find("\nU ");
    ASSERT_NE(u, std::string::npos);
    text.insert(u + 3, "1");  // a point count ten times and more larger
    ScratchDir dir;
    const auto r = test::runCaseBatch(
        dir, {.extra = "F 2 URW\n", .prepare = [&text](const ScratchDir& d) { d.write("result", text); }});
    EXPECT_EQ(r.exitCode, kExitReturnedEarly);
    EXPECT_NE(r.stderrText.find(" Error reading result file"), std::string::npos) << r.stderrText;
    const std::string log = dir.read("boogie");
    EXPECT_NE(log.find("Error reading result file, array size is not the same as in the grid\n"), std::string::npos);
    EXPECT_EQ(log.find("Solution converged"), std::string::npos);
}

// Every interior cross-section carries the inflow. The run stops when the normalised residuals
// are below 1e-3, so the cells keep a small continuity defect after the last correction: the
// sections carry the inflow to 1e-5 (measured 6e-6 with the example's 60 pressure sweeps).
TEST_F(ChannelFlow, DischargeOfEveryCrossSection) {
    const auto section = test::channelSections(*serial_->m).discharge;
    ASSERT_GE(section.size(), 10u);
    for (const auto& [i, q] : section) EXPECT_NEAR(q, kQ, 1e-5 * kQ) << "section at i = " << i;
}

// The middle reach (40 m to 60 m): mean velocity Q / A. Away from the ends (20 m to 80 m) the
// flow is one-dimensional: V and W below 1 % of the mean velocity (the boundary layers of bed
// and banks still grow and push water towards the middle; measured 0.4 %), and the flow is the
// mirror image of itself about the centre line of the channel.
TEST_F(ChannelFlow, MeanVelocityAndOneDimensionalFlow) {
    const Model& m = *serial_->m;
    const Grid& g = m.grid;
    double uv = 0.0, vol = 0.0, vmax = 0.0, wmax = 0.0;
    std::map<std::tuple<long, long, long>, int> cellAt;
    auto key = [](double x, double y, double z) {
        return std::tuple{std::lround(x * 1000.0), std::lround(y * 1000.0), std::lround(z * 1000.0)};
    };
    for (int c = 1; c <= g.NoCells; ++c) cellAt[key(g.Cxcenter[c], g.Cycenter[c], g.Czcenter[c])] = c;
    const double U = 0.001 * kQ / (kWidth * kDepth);
    double asymmetry = 0.0;
    for (int c = 1; c <= g.NoCells; ++c) {
        const double x = g.Cxcenter[c];
        if (x >= 40.0 && x <= 60.0) {
            uv += m.flow.Cu[c] * g.Cvolume[c];
            vol += g.Cvolume[c];
        }
        if (x >= 20.0 && x <= 80.0) {
            vmax = std::max(vmax, std::fabs(m.flow.Cv[c]));
            wmax = std::max(wmax, std::fabs(m.flow.Cw[c]));
        }
        const auto mirror = cellAt.find(key(x, kWidth - g.Cycenter[c], g.Czcenter[c]));
        ASSERT_NE(mirror, cellAt.end()) << "cell " << c;
        const int d = mirror->second;
        asymmetry = std::max({asymmetry, std::fabs(m.flow.Cu[c] - m.flow.Cu[d]),
                              std::fabs(m.flow.Cv[c] + m.flow.Cv[d]), std::fabs(m.flow.Cw[c] - m.flow.Cw[d])});
    }
    EXPECT_NEAR(uv / vol, U, 1e-3 * U);
    EXPECT_LT(vmax, 1e-2 * U);
    EXPECT_LT(wmax, 1e-2 * U);
    EXPECT_LT(asymmetry, 1e-3 * U);
}

// The pressure slope of the developed reach equals the friction slope. Strickler with
// M = 26 / ks^(1/6) and the hydraulic radius of bed and side walls gives S = U^2 / (M^2 R^(4/3)).
// The computed flow takes its wall friction from the log law of a rough wall over bed and side
// walls, a law that Strickler's formula only fits in the mean: within 25 %.
TEST_F(ChannelFlow, FrictionSlopeOfTheDevelopedReach) {
    const auto [slope, n] = test::bottomPressureSlope(*serial_->m);  // Pa per m
    ASSERT_GT(n, 10);
    const double U = 0.001 * kQ / (kWidth * kDepth), M = 26.0 / std::pow(kRoughness, 1.0 / 6.0);
    const double R = kWidth * kDepth / (kWidth + 2.0 * kDepth);
    const double S = U * U / (M * M * std::pow(R, 4.0 / 3.0));
    EXPECT_NEAR(-slope / 9810.0, S, 0.25 * S);
}

// Four threads assemble the same equations as one. With the point solver kept on one thread
// (ninth value of G 50) the threaded run reproduces the serial run to round-off step by step:
// compared after the first 100 outer steps from rest, while every field is still changing.
TEST_F(ChannelFlow, ThreadedRunAgreesWithSerial) {
    constexpr int kSteps = 100;
    const std::string steps = format("K 1 %d 50000\n", kSteps);
    const auto serial = runCase({.extra = steps});
    const auto threaded = runCase({.extra = steps + "F 206 4\nG 50 0 0 0 0 0 0 0 0 1 0\n"});
    for (const CaseRun* run : {serial.get(), threaded.get()}) {
        EXPECT_FALSE(run->endCode) << run->log();
        EXPECT_EQ(run->m->it.OuterStepCount, kSteps);
        EXPECT_EQ(run->m->it.FlowDiverged, 0);
    }
    const Model& a = *serial->m;
    const Model& b = *threaded->m;
    ASSERT_EQ(a.grid.NoCells, b.grid.NoCells);
    const auto [du, dp] = fieldDifference(a, b);
    EXPECT_LE(du, 1e-9);
    EXPECT_LE(dp, 1e-9);
}

// A run that converged without ending the process to the fields of run a, within the tolerance
// relative to a's largest velocity and pressure.
void expectConvergedTo(const Model& a, const CaseRun& run, double tolerance) {
    EXPECT_FALSE(run.endCode) << run.log();
    EXPECT_TRUE(run.converged()) << run.log();
    ASSERT_EQ(a.grid.NoCells, run.m->grid.NoCells);
    const auto [du, dp] = fieldDifference(a, *run.m);
    EXPECT_LE(du, tolerance);
    EXPECT_LE(dp, tolerance);
}

// With the point solver on the partitions too, each slice reads the other slices' cells from the
// copy taken before each pass: the iterates take another path than the serial ones (after 100
// outer steps from rest they differ by some per cent). The converged serial flow is the threaded
// run's converged flow as well: started from the serial run's "result", the threaded run meets the
// convergence limit again (with these slices at its first outer step) and stays within 1e-4 of
// the largest value.
TEST_F(ChannelFlow, ThreadedSolverKeepsTheSerialFlow) {
    for (const int threads : {2, 4, 8}) {
        SCOPED_TRACE(format("F 206 %d", threads));
        const auto threaded = runCase(
            {.extra = format("F 2 URW\nF 206 %d\nK 1 100 50000\n", threads), .earlier = serial_, .files = {"result"}});
        // It computed: the first outer step is in the residual report.
        EXPECT_NE(threaded->log().find("\nIter: 1, Resid: "), std::string::npos) << threaded->log();
        expectConvergedTo(*serial_->m, *threaded, 1e-4);
    }
}

// The same from rest: with 2, 4 and 8 slices the point solver converges on its own path to the
// serial run's converged flow.
TEST_F(ChannelFlow, ThreadedSolverConvergesFromRestToTheSerialFlow) {
    for (const int threads : {2, 4, 8}) {
        SCOPED_TRACE(format("F 206 %d", threads));
        expectConvergedTo(*serial_->m, *runCase({.extra = format("F 206 %d\n", threads)}), 1e-4);
    }
}

// A threaded run repeats exactly: two runs with the same thread count write the same bytes in
// every file. Twenty outer steps from rest, while every field still changes fast; the slices'
// borders would show any read that depends on the threads' timing within the first few. The
// multigrid pressure correction relaxes its column level in slices too; F 382 raises the central
// coefficients of the corner cells from their neighbours'.
TEST(ChannelFlowThreads, RunsRepeatExactly) {
    for (const char* threads :
         {"F 206 4\n", "F 206 8\n", "F 206 4\nF 168 2\nK 5 0 0 0 10 0 0\n", "F 206 8\nF 382 1\n"}) {
        SCOPED_TRACE(threads);
        const std::string extra = std::string("K 1 20 50000\n") + threads;
        const auto first = runCase({.extra = extra});
        const auto second = runCase({.extra = extra});
        for (const CaseRun* run : {first.get(), second.get()}) {
            ASSERT_FALSE(run->endCode) << run->log();
            EXPECT_EQ(run->m->it.OuterStepCount, 20);
        }
        for (const char* file : {"result", "bedres.t", "boogie"}) {
            ASSERT_TRUE(first->dir.exists(file)) << file;
            EXPECT_TRUE(first->dir.read(file) == second->dir.read(file)) << file << " differs";
        }
    }
}

// Ctrl-C while vemto-batch computes the channel (sent when the first progress line appears): the
// run finishes its outer step, writes its results, says so in the log and ends with 130; the letter
// R restarts from those results and converges to the flow of the run that was not interrupted.
TEST_F(ChannelFlow, InterruptedRunKeepsItsResultsForARestart) {
    ScratchDir dir;
    test::makeCase(dir, {});
    const test::WatchedBatch r = test::runBatchWatched(dir.path(), "Iter ", SIGINT);
    ASSERT_TRUE(r.signalled) << r.stdoutText;
    EXPECT_EQ(r.exitCode & 0xFF, 130) << r.stderrText;
    const std::string log = dir.read("boogie");
    EXPECT_NE(log.find("Stopped by the user at outer iteration "), std::string::npos) << log;
    ASSERT_TRUE(dir.exists("result"));
    const auto restart = runCase({.extra = "F 2 URW\n", .prepare = [&dir](const ScratchDir& d) {
                                      d.write("result", dir.read("result"));
                                  }});
    expectConvergedTo(*serial_->m, *restart, 1e-4);
}

}  // namespace
}  // namespace vemto
