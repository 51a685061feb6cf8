// The example channel (examples/channel) as a whole water-flow run: 100 m x 10 m, 1 m deep,
// 10 m3/s in at the west end and out at the east end under a fixed water surface, roughness
// 0.05 m. The run is checked against physics: conservation per cross-section, the mean velocity
// Q / A, a one-dimensional flow away from the ends, the friction slope of the developed reach and
// independence of the thread count.
//
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>
#include <vector>

#include "model/initial_run.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::ScratchDir;

constexpr double kQ = 10000.0;  // l/s, numerically kg/s
constexpr double kWidth = 10.0, kDepth = 1.0, kRoughness = 0.05;

struct ChannelRun {
    ScratchDir dir;
    std::unique_ptr<Model> m = std::make_unique<Model>();
    std::optional<int> endCode;  // the end of the process, when the run ended it
};

// Runs the example in a scratch copy, with the extra data sets appended to "control" and the
// given files of an earlier run copied in.
std::unique_ptr<ChannelRun> runChannel(const std::string& extra = "", const ChannelRun* earlier = nullptr,
                                       const std::vector<std::string>& files = {}) {
    auto run = std::make_unique<ChannelRun>();
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(VEMTO_EXAMPLES) / "channel"))
        std::filesystem::copy_file(e.path(), run->dir.path() / e.path().filename());
    for (const auto& name : files) run->dir.write(name, earlier->dir.read(name));
    run->dir.write("control", run->dir.read("control") + extra);
    run->m->run.dir = run->dir.path();
    run->endCode = test::endCodeOf(*run->m, [](Model& m) { InitialRun(m); });
    return run;
}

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

// The column index i of a cell.
int columnI(const Model& m, int c) { return m.grid.Bi[m.grid.Cbedcell[c]]; }

class ChannelFlow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { serial_ = runChannel().release(); }
    static void TearDownTestSuite() {
        delete serial_;
        serial_ = nullptr;
    }
    static ChannelRun* serial_;
};
ChannelRun* ChannelFlow::serial_ = nullptr;

// vemto-batch prints one progress line per outer step of the water-flow run; outer steps without
// inner iterations (F 33 second value 0) still end and report.
TEST(ChannelBatch, OneProgressLinePerOuterStep) {
    ScratchDir dir;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(VEMTO_EXAMPLES) / "channel"))
        std::filesystem::copy_file(e.path(), dir.path() / e.path().filename());
    dir.write("control", dir.read("control") + "F 33 1e-20 0\nK 1 3 50000\n");
    const auto r = test::runBatch(dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.stderrText << dir.read("boogie");
    // No convergence test has run: each line ends with the status text the grid build left.
    std::istringstream lines(r.stdoutText);
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
        ++n;
        EXPECT_EQ(line.rfind(format("Iter %d  ResMax 0.00e+00  eq 0  ", n), 0), 0u) << line;
    }
    EXPECT_EQ(n, 3) << r.stdoutText;
    EXPECT_TRUE(dir.read("boogie").ends_with("Relaxation: 0.800000 0.200000 0.500000 0.500000\n"));
}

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
    const auto read = runChannel("F 2 UR\n", serial_, {"result"});
    ASSERT_FALSE(read->endCode) << read->dir.read("boogie");
    EXPECT_NE(read->dir.read("boogie").find(format("Have read %d cell values from result file\n", a.grid.NoCells)),
              std::string::npos);
    const auto [du0, dp0] = fieldDifference(a, *read->m);
    EXPECT_LE(du0, 1e-8);
    EXPECT_LE(dp0, 1e-8);
    for (int s = 1; s <= a.grid.NoSurfaces; ++s)
        ASSERT_NEAR(read->m->flow.Fflux[s], a.flow.Fflux[s], 1e-8 * kQ) << s;

    const auto cold = runChannel("K 1 1 50000\n");
    const auto warm = runChannel("F 2 URW\nK 1 1 50000\n", serial_, {"result"});
    ASSERT_FALSE(warm->endCode) << warm->dir.read("boogie");
    EXPECT_GT(cold->m->it.ResMax, 0.01);
    EXPECT_LT(warm->m->it.ResMax, 1e-3);
    EXPECT_LT(warm->m->it.ResMax, 0.01 * cold->m->it.ResMax);
    EXPECT_NE(warm->dir.read("boogie").find("Solution converged\n"), std::string::npos);
    const auto [du, dp] = fieldDifference(a, *warm->m);
    EXPECT_LE(du, 1e-3);
    EXPECT_LE(dp, 1e-2);
}

// A result file of another grid stops the start-up run before the computation: vemto-batch ends
// with a non-zero code and says why.
TEST_F(ChannelFlow, ResultOfAnotherGridStopsTheRun) {
    ScratchDir dir;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(VEMTO_EXAMPLES) / "channel"))
        std::filesystem::copy_file(e.path(), dir.path() / e.path().filename());
    std::string text = serial_->dir.read("result");
    const std::size_t u = text.find("\nU ");
    ASSERT_NE(u, std::string::npos);
    text.insert(u + 3, "1");  // a point count ten times and more larger
    dir.write("result", text);
    dir.write("control", dir.read("control") + "F 2 URW\n");
    const auto r = test::runBatch(dir.path());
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
    const Model& m = *serial_->m;
    const Grid& g = m.grid;
    std::map<int, double> section;
    for (int c = 1; c <= g.NoCells; ++c)
        if (g.Ccellw[c] > 0) section[columnI(m, c)] += m.flow.Fflux[g.Csurfw[c]];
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
    const Model& m = *serial_->m;
    const Grid& g = m.grid;
    // Least-squares slope of the bottom-cell pressures between 40 m and 80 m.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int n = 0;
    for (int c = 1; c <= g.NoCells; ++c) {
        const double x = g.Cxcenter[c];
        if (g.Ccellb[c] != 0 || x < 40.0 || x > 80.0) continue;
        const double p = m.flow.Cpres[c];
        sx += x, sy += p, sxx += x * x, sxy += x * p;
        ++n;
    }
    ASSERT_GT(n, 10);
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);  // Pa per m
    const double U = 0.001 * kQ / (kWidth * kDepth), M = 26.0 / std::pow(kRoughness, 1.0 / 6.0);
    const double R = kWidth * kDepth / (kWidth + 2.0 * kDepth);
    const double S = U * U / (M * M * std::pow(R, 4.0 / 3.0));
    EXPECT_NEAR(-slope / 9810.0, S, 0.25 * S);
}

// Four threads assemble the same equations as one: with the point solver kept on one thread
// (ninth value of G 50) the threaded run reproduces the serial fields to round-off. With the
// solver on the partitions too, the slices read the values at their borders from before or after
// the other slices' updates, as the threads happen to run, so the run stops at another iterate
// inside the convergence limit, a little different from run to run: within 1e-4 of the largest
// value (measured 2.5e-6 to 1.4e-5 for the pressure, 1e-7 for the velocities).
TEST_F(ChannelFlow, ThreadedRunAgreesWithSerial) {
    const Model& a = *serial_->m;
    for (auto [extra, tolerance] : {std::pair{"F 206 4\nG 50 0 0 0 0 0 0 0 0 1 0\n", 1e-9}, {"F 206 4\n", 1e-4}}) {
        const auto threaded = runChannel(extra);
        const Model& b = *threaded->m;
        EXPECT_FALSE(threaded->endCode) << extra;
        EXPECT_NE(threaded->dir.read("boogie").find("Solution converged\n"), std::string::npos) << extra;
        ASSERT_EQ(a.grid.NoCells, b.grid.NoCells);
        const auto [du, dp] = fieldDifference(a, b);
        EXPECT_LE(du, tolerance) << extra;
        EXPECT_LE(dp, tolerance) << extra;
    }
}

}  // namespace
}  // namespace vemto
