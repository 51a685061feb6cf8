// The example sloped_channel (100 m x 10 m on 20 x 10 columns, 10 levels, 10 m3/s on a bed slope of
// 1e-3, roughness 0.05 m, the reference column at the outlet) with its surface computed by the
// free-surface update over hundreds of outer steps: by the direct correction of the example, by
// the alternative update (F 323 = 1), and by the level equations (F 36 = 1, 4 and 8). In the
// middle reach the depth becomes the Strickler normal depth, and every cross-section carries the
// inflow under the computed surface.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "runcontrol/run_log.h"
#include "support/case_run.h"

namespace vemto {
namespace {

using test::replaceAll;
using test::runCase;
using test::ScratchDir;

constexpr int kLevels = 11;  // grid lines in K of the example
constexpr double kQ = 10000.0, kSlope = 1e-3, kWidth = 10.0, kRoughness = 0.05;

// The Strickler normal depth of the channel, with the hydraulic radius of bed and side walls.
double normalDepth() {
    const double M = 26.0 / std::pow(kRoughness, 1.0 / 6.0);
    double h = 1.0;
    for (int n = 0; n < 200; ++n) {
        const double R = kWidth * h / (kWidth + 2.0 * h);
        h = 0.001 * kQ / (kWidth * M * std::pow(R, 2.0 / 3.0) * std::sqrt(kSlope));
    }
    return h;
}

// The water level of every grid point of the block.
template <class F>
void forEachPoint(const Model& m, F&& f) {
    const BlockRecord& r = m.grid.Blocks[1];
    for (long i = r.BlockIFirst - 1; i <= r.BlockILast; ++i)
        for (long j = r.BlockJFirst - 1; j <= r.BlockJLast; ++j) f(i, j, m.grid.GridZ(i, j, kLevels));
}

// The discharge through the west faces of the cells of each grid line i.
std::map<int, double> sectionDischarges(const Model& m) {
    const Grid& g = m.grid;
    std::map<int, double> section;
    for (int c = 1; c <= g.NoCells; ++c)
        if (g.Ccellw[c] > 0) section[g.Bi[g.Cbedcell[c]]] += m.flow.Fflux[g.Csurfw[c]];
    return section;
}

// The example as it is: the direct correction every fifth outer step. In the middle reach the
// depth is the normal depth and the surface runs parallel to the bed; every cross-section
// carries the inflow under the computed surface.
TEST(FreeSurfaceChannel, UniformFlowOnASlopedChannel) {
    const double h0 = normalDepth();
    const auto run = runCase({.from = test::examplePath("sloped_channel")});
    const Model& m = *run->m;
    const Grid& g = m.grid;
    ASSERT_TRUE(!run->endCode || *run->endCode == 0) << *run->endCode << run->log();
    EXPECT_GT(m.flow.NoSurfaceUpdates, 10);
    double sx = 0, sy = 0, sxx = 0, sxy = 0, depthMax = 0.0;
    int n = 0;
    forEachPoint(m, [&](long i, long j, double z) {
        const double x = g.GridX(i, j), depth = z - g.GridZ(i, j, 1);
        if (x >= 40.0 && x <= 60.0) depthMax = std::max(depthMax, std::fabs(depth - h0));
        if (x < 20.0 || x > 80.0) return;
        sx += x, sy += z, sxx += x * x, sxy += x * z;
        ++n;
    });
    const double slope = -(n * sxy - sx * sy) / (n * sxx - sx * sx);
    EXPECT_LT(depthMax, 0.05 * h0) << "normal depth " << h0;
    EXPECT_NEAR(slope, kSlope, 0.1 * kSlope);
    const auto section = sectionDischarges(m);
    ASSERT_GE(section.size(), 10u);
    for (const auto& [i, q] : section) EXPECT_NEAR(q, kQ, 1e-3 * kQ) << "section at i = " << i;
}

// The alternative update with F 36 = 0 (towards the reference level at the outlet plus the
// pressure head), every fifth of 1000 outer steps, from a surface twice as steep as the bed (the
// middle reach 4.5 % to 6.7 % too deep) and from a flat surface (as much too shallow): in the
// middle reach the depth becomes the normal depth within 5 %, and every cross-section carries the
// inflow under the computed surface. (A start further off, three times as steep, loses cells of
// the inlet columns on the way down, and the steady run diverges after that regeneration: the
// carrying over of the fields when a column's cell count changes.)
TEST(SurfaceAlternativeChannel, UniformFlowReachesTheNormalDepth) {
    const double h0 = normalDepth();
    for (double start : {0.002, 0.0}) {
        const auto run = runCase({.from = test::examplePath("sloped_channel"),
                                  .extra = "F 323 1\nF 36 0\nG 6 1 0 0 0.1 10\nK 1 1000 5\n",
                                  .prepare = [start](const ScratchDir& d) {
                                      d.write("unstruc", test::editGridPoints(d.read("unstruc"), [start](double x, double&, double& level) {
                                                  level = -0.110041 + start * (100.0 - x);
                                              }));
                                  }});
        const Model& m = *run->m;
        const Grid& g = m.grid;
        ASSERT_TRUE(!run->endCode || *run->endCode == 0) << *run->endCode << "\n" << run->log();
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
        const auto section = sectionDischarges(m);
        ASSERT_GE(section.size(), 10u);
        for (const auto& [i, q] : section) EXPECT_NEAR(q, 10000.0, 10.0) << start << ": section at i = " << i;
    }
}

// What a run of the level equations changes in the example besides its "control": `lift` raises
// bed and water levels of every grid point; a non-empty `timei` is written as "timei".
struct LevelEdits {
    double lift = 0.0;
    std::string timei{};
};

// The surface computed by F 36 = 1, 4 or 8 instead of the direct correction, from a surface four
// times as steep as the bed (the outlet at the normal depth, the middle reach 13 % to 22 % too
// deep), over 500 outer steps: in the middle reach (40 m to 60 m) the depth becomes the normal
// depth within 10 %. `extra` is added to "control"; `edits` may lift the channel and give a time
// table.
void expectNormalDepth(int F36, const std::string& extra = {}, const LevelEdits& edits = {}) {
    const double h0 = normalDepth();
    const auto run = runCase({.from = test::examplePath("sloped_channel"), .prepare = [&](const ScratchDir& d) {
        d.write("unstruc", test::editGridPoints(d.read("unstruc"), [&edits](double x, double& bed, double& level) {
                    bed += edits.lift;
                    level = -0.110041 + 0.004 * (100.0 - x) + edits.lift;
                }));
        d.write("control", replaceAll(d.read("control"), "F 36 2\n", format("F 36 %d\n", F36)) +
                               "F 224 1e30\nK 1 500 50000\n" + extra);
        if (!edits.timei.empty()) d.write("timei", edits.timei);
    }});
    const Model& m = *run->m;
    if (run->endCode && *run->endCode != 0) {
        ADD_FAILURE() << "F 36 " << F36 << ": " << *run->endCode << "\n" << run->log();
        return;
    }
    double worst = 0.0;
    forEachPoint(m, [&](long i, long j, double z) {
        const double x = m.grid.GridX(i, j), depth = z - m.grid.GridZ(i, j, 1);
        if (x >= 40.0 && x <= 60.0) worst = std::max(worst, std::fabs(depth - h0) / h0);
        EXPECT_TRUE(std::isfinite(z)) << F36 << ": " << i << " " << j;
    });
    EXPECT_LT(worst, 0.1) << "F 36 " << F36 << ", normal depth " << h0;
    std::printf("F 36 %d: largest depth deviation in the middle reach %.2f %% of the normal depth %.4f m\n", F36,
                100.0 * worst, h0);
}

// The level equations hold the outlet at the reference level; 100 updates, every fifth step,
// whatever the residual.
TEST(SurfaceEquationsChannel, UniformFlowReachesTheNormalDepth) {
    for (int F36 : {4, 8}) expectNormalDepth(F36);
}

// The block-wise update moves the levels by the top cells' pressure heads in every outer step and
// needs what a user of it gives:
// - the outlet level: it takes one only from the time table ("timei", the level at the reference
//   point), which a steady run does not read, and only when it is above 0. So the run is transient
//   (5 s steps, 2 inner iterations), the channel is lifted by 10 m and the table holds the outlet
//   at the normal depth. Without it the outlet level drifts with the reach, along a backwater curve;
// - a datum of the pressure: the hydrostatic outflow pressure (F 234 = 1). Without it the
//   pressure level, and with it the surface, floats about a quarter of the depth too high;
// - equal corner shares (F 179 0 0): the default weights by the Froude number put the whole level
//   change of a subcritical column on its two upstream corners, so each line of points follows one
//   column only, and an alternation of high and low lines, which no column's mean level sees, grows
//   until the run diverges.
TEST(SurfaceEquationsChannel, UniformFlowReachesTheNormalDepthBlockWise) {
    constexpr double lift = 10.0, outletBed = -1.0 + lift;
    const double outlet = outletBed + normalDepth();
    expectNormalDepth(1, "F 33 5 2\nF 234 1\nF 179 0 0\n",
                      {.lift = lift, .timei = format("H 0 0 %lf\nH 1000000 0 %lf\n", outlet, outlet)});
}

}  // namespace
}  // namespace vemto
