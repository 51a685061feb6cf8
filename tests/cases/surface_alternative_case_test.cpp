// The alternative free-surface update (F 323 = 1) in whole runs of the example channels (100 m x
// 10 m on 20 x 10 columns, 10 levels): a lake at rest stays at rest under every level algorithm,
// the uniform flow of the sloped channel reaches the normal depth, the uniform shift follows the
// time table and logs to "boogie-t", and a dry reference cell stops the update.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "flow/surface/free_surface.h"
#include "flow/surface/surface_alternative.h"
#include "model/initial_run.h"
#include "model/model.h"
#include "runcontrol/run_log.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::ScratchDir;

constexpr int kLevels = 11;  // grid lines in K of the examples

std::string fileText(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

struct Run {
    ScratchDir dir;
    std::unique_ptr<Model> m = std::make_unique<Model>();
    std::optional<int> endCode;
};

// The example `name` with `extra` appended to its "control"; with `still` no discharge, and with
// `level` the water level of every grid point of "unstruc" set to level(x). `before` prepares the
// directory before the run.
std::unique_ptr<Run> runExample(const char* name, const std::string& extra, bool still,
                                const std::function<double(double)>& level = {},
                                const std::function<void(const ScratchDir&)>& before = {}) {
    auto run = std::make_unique<Run>();
    const std::filesystem::path example = std::filesystem::path(VEMTO_EXAMPLES) / name;
    std::istringstream in(fileText(example / "unstruc"));
    std::string unstruc;
    for (std::string line; std::getline(in, line); unstruc += line + "\n") {
        std::istringstream fields(line);
        std::vector<std::string> t;
        for (std::string f; fields >> f;) t.push_back(f);
        if (still && t.size() == 9 && t[7] == "10000.000000") {
            t[7] = "0.000000";
            line.clear();
            for (const auto& f : t) line += f + " ";
        } else if (level && t.size() == 5) {  // a grid point: number, bed level, water level, x, y
            line = format("%s %s %lf %s %s ", t[0].c_str(), t[1].c_str(), level(std::stod(t[3])), t[3].c_str(),
                          t[4].c_str());
        }
    }
    run->dir.write("unstruc", unstruc);
    run->dir.write("control", fileText(example / "control") + extra);
    if (before) before(run->dir);
    run->m->run.dir = run->dir.path();
    run->endCode = test::endCodeOf(*run->m, [](Model& m) { InitialRun(m); });
    return run;
}

template <class F>
void forEachPoint(const Model& m, F&& f) {
    const BlockRecord& r = m.grid.Blocks[1];
    for (long i = r.BlockIFirst - 1; i <= r.BlockILast; ++i)
        for (long j = r.BlockJFirst - 1; j <= r.BlockJLast; ++j) f(i, j, m.grid.GridZ(i, j, kLevels));
}

// The data sets of the alternative update with the reference column at the outlet: F 36 = 0 runs
// through the G 6 switch every K 1 second value outer steps, the others every F 105 outer steps.
std::string alternative(int F36) {
    return format("F 323 1\nF 36 %d\nF 91 21 6\nG 6 1 0 0 0.1 10\nF 105 1\nF 224 1e30\n", F36);
}

// A lake 1 m deep over a flat bed, no discharge, 20 outer steps with an update in each: every level
// algorithm of the alternative update keeps the surface flat at 0 m and the water at rest.
TEST(SurfaceAlternativeCase, LakeAtRestStaysAtRest) {
    for (int F36 : {0, 4, 7, 8, 9, 10}) {
        const auto run = runExample("channel", alternative(F36) + "K 1 20 1\n", true);
        Model& m = *run->m;
        if (run->endCode && *run->endCode != 0) {
            ADD_FAILURE() << "F 36 " << F36 << ": " << *run->endCode << "\n" << run->dir.read("boogie");
            continue;
        }
        // The run of F 36 = 0 converges before its first update: the updates follow it.
        for (int k = m.flow.NoSurfaceUpdates; k < 20; ++k) {
            const auto code = test::endCodeOf(m, [](Model& mm) { surface(mm); });
            ASSERT_FALSE(code) << F36 << ": " << *code;
        }
        EXPECT_EQ(m.flow.NoSurfaceUpdates, 20) << F36;
        EXPECT_EQ(m.it.SurfaceChanged, 1) << F36;
        forEachPoint(m, [&](long i, long j, double z) { EXPECT_NEAR(z, 0.0, 1e-4) << F36 << ": " << i << " " << j; });
        double vmax = 0.0;
        for (int c = 1; c <= m.grid.NoCells; ++c)
            vmax = std::max({vmax, std::fabs(m.flow.Cu[c]), std::fabs(m.flow.Cv[c]), std::fabs(m.flow.Cw[c])});
        EXPECT_LT(vmax, 1e-5) << F36;
    }
}

// The Strickler normal depth of the sloped channel (10 m wide, ks 0.05 m, 10 m3/s on a slope of
// 1e-3), with the hydraulic radius of bed and side walls.
double normalDepth() {
    constexpr double q = 10.0, s = 1e-3, width = 10.0;
    const double M = 26.0 / std::pow(0.05, 1.0 / 6.0);
    double h = 1.0;
    for (int n = 0; n < 200; ++n) h = q / (width * M * std::pow(width * h / (width + 2.0 * h), 2.0 / 3.0) * std::sqrt(s));
    return h;
}

// The example sloped_channel with its surface moved by the alternative update with F 36 = 0 (towards
// the reference level at the outlet plus the pressure head), every fifth of 1000 outer steps, from a
// surface twice as steep as the bed (the middle reach 40 m to 60 m 4.5 % to 6.7 % too deep) and from
// a flat surface (as much too shallow): in the middle reach the depth becomes the normal depth within
// 5 %, and every cross-section carries the inflow under the computed surface. (A start further off,
// three times as steep, loses cells of the inlet columns on the way down, and the steady run diverges
// after that regeneration: the carrying over of the fields when a column's cell count changes.)
TEST(SurfaceAlternativeCase, UniformFlowReachesTheNormalDepth) {
    const double h0 = normalDepth();
    for (double start : {0.002, 0.0}) {
        const auto run = runExample("sloped_channel", "F 323 1\nF 36 0\nG 6 1 0 0 0.1 10\nK 1 1000 5\n", false,
                                    [start](double x) { return -0.110041 + start * (100.0 - x); });
        const Model& m = *run->m;
        const Grid& g = m.grid;
        ASSERT_TRUE(!run->endCode || *run->endCode == 0) << *run->endCode << "\n" << run->dir.read("boogie");
        EXPECT_GE(m.flow.NoSurfaceUpdates, 90) << start;
        double worst = 0.0;
        forEachPoint(m, [&](long i, long j, double z) {
            const double x = g.GridX(i, j), depth = z - g.GridZ(i, j, 1);
            if (x >= 40.0 && x <= 60.0) worst = std::max(worst, std::fabs(depth - h0) / h0);
            EXPECT_TRUE(std::isfinite(z)) << start << ": " << i << " " << j;
        });
        EXPECT_LT(worst, 0.05) << start << ": normal depth " << h0;
        std::printf("F 323 1, F 36 0, start slope %g: largest depth deviation in the middle reach %.2f %% of the "
                    "normal depth %.4f m\n",
                    start, 100.0 * worst, h0);
        std::map<int, double> section;
        for (int c = 1; c <= g.NoCells; ++c)
            if (g.Ccellw[c] > 0) section[g.Bi[g.Cbedcell[c]]] += m.flow.Fflux[g.Csurfw[c]];
        ASSERT_GE(section.size(), 10u);
        for (const auto& [i, q] : section) EXPECT_NEAR(q, 10000.0, 10.0) << start << ": section at i = " << i;
    }
}

// F 36 = 3 with the F 1 letter 'E' over a lake: every update writes a row of "boogie-t"; the first
// row of the process empties the file left from before and writes the header. Then the time table
// of "timei" (0 m at 100 s, -0.2 m at 300 s) sets the reference level: before its first row the
// first row's level holds (no extrapolation), between the rows the interpolated level; the levels
// of the block follow it exactly, and F 287 books the water the shift removed from the 100 m x 10 m
// block.
TEST(SurfaceAlternativeCase, UniformShiftFollowsTheTimeTableAndLogs) {
    const auto run = runExample("channel", alternative(3) + "F 1 E\nF 287 1\nK 1 2 1\n", true, {},
                                [](const ScratchDir& d) { d.write("boogie-t", "left from an earlier run\n"); });
    Model& m = *run->m;
    ASSERT_FALSE(run->endCode && *run->endCode != 0) << *run->endCode << "\n" << run->dir.read("boogie");
    ASSERT_EQ(m.flow.NoSurfaceUpdates, 2);
    const Grid& g = m.grid;
    const int r = static_cast<int>(g.GridZ(21, 6, 0));
    ASSERT_GT(r, 0);
    auto row = [&](double time, double dh, double zc, double kd, double level) {
        return format("%lf %lf %lf %lf %d %d %d %lf %lf\n", time, dh, zc, kd, r, 21, 6, level, level);
    };
    std::string expected = "Time     dh    Czcenter   Ckdist   iSurfLocal  iPres  jPres   zval   ZRef\n";
    expected += row(m.run.SimTime, 0.0, g.Czcenter[r], g.Ckdist[r], 0.0);
    expected += row(m.run.SimTime, 0.0, g.Czcenter[r], g.Ckdist[r], 0.0);
    EXPECT_EQ(run->dir.read("boogie-t"), expected);

    ASSERT_TRUE(m.bc.TimeiTime.allocate(0, 1) && m.bc.TimeiLevel.allocate(0, 1) && m.bc.TimeiLevel2.allocate(0, 1));
    m.bc.NoTimei = 2;
    m.bc.TimeiTime[0] = 100.0, m.bc.TimeiTime[1] = 300.0;
    m.bc.TimeiLevel[0] = 0.0, m.bc.TimeiLevel[1] = -0.2;
    // At 50 s the first interval extrapolated would give +0.05 m.
    for (auto [time, level] : {std::pair{50.0, 0.0}, std::pair{200.0, -0.1}}) {
        m.run.SimTime = time;
        const double dh = level - g.GridZ(21, 6, kLevels), zc = g.Czcenter[r], kd = g.Ckdist[r];
        const auto code = test::endCodeOf(m, [](Model& mm) { surface(mm); });
        ASSERT_FALSE(code) << *code << run->dir.read("boogie");
        EXPECT_NEAR(m.flow.ZRef, level, 1e-12) << time;
        forEachPoint(m, [&](long i, long j, double z) {
            EXPECT_NEAR(z, level, 1e-12) << time << ": " << i << " " << j;
            EXPECT_EQ(g.GridZ(i, j, kLevels + 1), z);
        });
        expected += row(time, dh, zc, kd, level);
    }
    EXPECT_EQ(run->dir.read("boogie-t"), expected);
    EXPECT_NEAR(m.flow.SurfVolumeChange, 0.1 * 100.0 * 10.0, 1e-6);
    for (int c = 1; c <= g.NoCells; ++c)
        if (g.Ccellt[c] == 0) {
            EXPECT_NEAR(g.Czcenter[c] + g.Ckdist[c], -0.1, 1e-9) << c;
        }
}

// A reference column without cells (F 91 outside the block): in vemto-batch the message and the end
// of the run with -5; with an interface the worker waits at pause point 11 and, once released, the
// update neither counts nor moves a level (it would otherwise take the levels of cell 0).
constexpr const char* kDryMessage =
    "Error 1 in Surface update, reference cell 1 1 is dry\n"
    "This may be due to drying up of the reference cell area\n"
    "If the 2D index does not fit, the problem may be due to that\n"
    "the choise of the number of the G 6 data set was done when F 112 1\n"
    "was used in the control file\n\n";

TEST(SurfaceAlternativeCase, DryReferenceCellStopsTheUpdate) {
    {
        ScratchDir dir;
        const std::filesystem::path example = std::filesystem::path(VEMTO_EXAMPLES) / "channel";
        dir.write("unstruc", fileText(example / "unstruc"));
        dir.write("control", fileText(example / "control") + "F 323 1\nF 36 10\nF 91 1 1\nF 105 1\nF 224 1e30\nK 1 3 1\n");
        const auto r = test::runBatch(dir.path());
        EXPECT_EQ(r.exitCode, -5) << r.stderrText;
        EXPECT_NE(dir.read("boogie").find(kDryMessage), std::string::npos) << dir.read("boogie");
    }
    const auto run = runExample("channel", alternative(10) + "K 1 1 1\n", true);
    Model& m = *run->m;
    ASSERT_FALSE(run->endCode && *run->endCode != 0) << *run->endCode;
    const int updates = m.flow.NoSurfaceUpdates;
    const double zRef = m.flow.ZRef;
    m.par.iPres = 1, m.par.jPres = 1;
    m.run.interactive = true;
    std::atomic<bool> done{false};
    std::thread user([&] {
        while (!done) {
            int eleven = 11;
            if (m.run.PauseFlag.compare_exchange_strong(eleven, 0)) done = true;
            std::this_thread::yield();
        }
    });
    const auto code = test::endCodeOf(m, [](Model& mm) { surface(mm); });
    done = true;
    user.join();
    EXPECT_FALSE(code) << *code;
    EXPECT_EQ(m.flow.NoSurfaceUpdates, updates);
    EXPECT_EQ(m.flow.ZRef, zRef);
    EXPECT_EQ(m.run.RoutineText.get(), "Error, reference cell 1 1 is dry      ");
    forEachPoint(m, [](long i, long j, double z) { EXPECT_NEAR(z, 0.0, 1e-4) << i << " " << j; });
}

// The second reference group (an inflow group) whose faces have no top cell among their cells: the
// mean pressure of the face cells is the second reference pressure, and ZRef2 keeps 0 instead of a
// division by no cells.
TEST(SurfaceAlternativeCase, SecondReferenceGroupWithoutTopCells) {
    const auto run = runExample("channel", alternative(0) + "K 1 0 1\n", false);
    Model& m = *run->m;
    ASSERT_FALSE(run->endCode && *run->endCode != 0) << *run->endCode;
    const Grid& g = m.grid;
    int inflow = 0;
    for (int grp = 1; grp <= 9 && inflow == 0; ++grp)
        if (m.bc.DischargeGroups[static_cast<std::size_t>(grp)].DgInflow == 1 &&
            m.bc.DischargeGroups[static_cast<std::size_t>(grp)].DgNoFaces > 0)
            inflow = grp;
    ASSERT_GT(inflow, 0);
    DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(inflow)];
    std::vector<int> lower;
    double pressure = 0.0;
    for (int k = 0; k < d.DgNoFaces; ++k) {
        const int s = d.DgFaces[static_cast<std::size_t>(k)];
        const int c = g.Fcell1[s] > 0 ? g.Fcell1[s] : g.Fcell2[s];
        if (g.Ccellt[c] > 0) {
            lower.push_back(s);
            m.flow.Cpres[c] = 1000.0 + c;
            pressure += 1000.0 + c;
        }
    }
    ASSERT_FALSE(lower.empty());
    for (std::size_t k = 0; k < lower.size(); ++k) d.DgFaces[k] = lower[k];
    d.DgNoFaces = static_cast<int>(lower.size());
    m.par.RefGroup2 = inflow;
    ASSERT_TRUE(CheckReferenceCell(m));
    EXPECT_EQ(m.flow.ZRef2, 0.0);
    EXPECT_NEAR(m.flow.RefPressure2, pressure / static_cast<double>(lower.size()), 1e-9);
}

}  // namespace
}  // namespace vemto
