// The level equations of the free-surface update in whole runs of the example channels: with
// F 36 = 1, 4 and 8 a lake at rest stays at rest, and the uniform flow of the sloped channel
// reaches the normal depth.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "model/initial_run.h"
#include "model/model.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::ScratchDir;

constexpr int kLevels = 11;  // grid lines in K of the examples

std::string readAll(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

struct CaseRun {
    ScratchDir dir;
    std::unique_ptr<Model> m = std::make_unique<Model>();
    std::optional<int> endCode;
};

// `text` with every occurrence of `from` replaced by `to`.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// What a run changes in an example besides its "control": with `still` both discharge groups of
// "unstruc" carry 0 l/s; with `level` the water level of every grid point starts at level(x); `lift`
// raises bed and water levels of every grid point; a non-empty `timei` is written as "timei".
struct CaseEdits {
    bool still = false;
    std::function<double(double)> level;
    double lift = 0.0;
    std::string timei;
};

// Runs the example `name` with its "control" changed by `edit` and its files by `edits`.
std::unique_ptr<CaseRun> runExample(const char* name, const std::function<std::string(std::string)>& edit,
                                    const CaseEdits& edits) {
    auto run = std::make_unique<CaseRun>();
    const std::filesystem::path example = std::filesystem::path(VEMTO_EXAMPLES) / name;
    std::string unstruc = readAll(example / "unstruc");
    if (edits.still) unstruc = replaceAll(unstruc, " 10000.000000 ", " 0.000000 ");
    if (edits.level || edits.lift != 0.0) {
        std::istringstream in(unstruc);
        std::string line;
        unstruc.clear();
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::vector<std::string> t;
            for (std::string f; fields >> f;) t.push_back(f);
            if (t.size() == 5) {  // a grid point: number, bed level, water level, x, y
                const double x = std::stod(t[3]);
                const double level = edits.level ? edits.level(x) : std::stod(t[2]);
                line = format("%s %lf %lf %s %s ", t[0].c_str(), std::stod(t[1]) + edits.lift, level + edits.lift,
                              t[3].c_str(), t[4].c_str());
            }
            unstruc += line + "\n";
        }
    }
    run->dir.write("unstruc", unstruc);
    run->dir.write("control", edit(readAll(example / "control")));
    if (!edits.timei.empty()) run->dir.write("timei", edits.timei);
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

// A lake 1 m deep over a flat bed, no discharge, 20 outer steps with a surface update in each:
// every algorithm keeps the surface flat at 0 m and the water at rest, without a NaN anywhere. The
// block-wise update (F 36 = 1) runs twice: with its default corner weights, which give a column
// without velocity no share at all, and with the set-up of the sloped channel below (equal shares
// and the hydrostatic outflow pressure), where the top cells' pressure heads must stay at rest.
TEST(SurfaceEquationsCase, LakeAtRestStaysAtRest) {
    struct Variant {
        int F36;
        const char* extra;
    };
    CaseEdits still;
    still.still = true;
    for (const Variant& v : {Variant{4, ""}, Variant{8, ""}, Variant{1, ""}, Variant{1, "F 179 0 0\nF 234 1\n"}}) {
        const int F36 = v.F36;
        const auto run = runExample(
            "channel",
            [&v](std::string control) {
                return control + format("F 36 %d\nF 91 21 6\nF 105 1\nF 224 1e30\nK 1 20 50000\n%s", v.F36, v.extra);
            },
            still);
        const Model& m = *run->m;
        if (run->endCode && *run->endCode != 0) {
            ADD_FAILURE() << "F 36 " << F36 << ": " << *run->endCode << "\n" << run->dir.read("boogie");
            continue;
        }
        if (F36 != 1) {
            EXPECT_EQ(m.flow.NoSurfaceUpdates, 20) << F36;
        }
        forEachPoint(m, [&](long i, long j, double z) {
            EXPECT_NEAR(z, 0.0, 1e-4) << F36 << v.extra << ": " << i << " " << j;
        });
        int fast = 0;
        for (int c = 1; c <= m.grid.NoCells; ++c)
            fast += !(std::fabs(m.flow.Cu[c]) < 1e-5 && std::fabs(m.flow.Cv[c]) < 1e-5 && std::fabs(m.flow.Cw[c]) < 1e-5);
        EXPECT_EQ(fast, 0) << F36 << v.extra;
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

// The example sloped_channel with its surface computed by F 36 = 1, 4 or 8 instead of the direct
// correction, from a surface four times as steep as the bed (the outlet at the normal depth, the
// middle reach 13 % to 22 % too deep), over 500 outer steps: in the middle reach (40 m to 60 m) the
// depth becomes the normal depth within 10 %. `extra` is added to "control"; `edits` may lift the
// channel and give a time table.
void expectNormalDepth(int F36, const std::string& extra = {}, CaseEdits edits = {}) {
    const double h0 = normalDepth();
    edits.level = [](double x) { return -0.110041 + 0.004 * (100.0 - x); };
    const auto run = runExample(
        "sloped_channel",
        [&](std::string control) {
            return replaceAll(control, "F 36 2\n", format("F 36 %d\n", F36)) + "F 224 1e30\nK 1 500 50000\n" + extra;
        },
        edits);
    const Model& m = *run->m;
    if (run->endCode && *run->endCode != 0) {
        ADD_FAILURE() << "F 36 " << F36 << ": " << *run->endCode << "\n" << run->dir.read("boogie");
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
TEST(SurfaceEquationsCase, UniformFlowReachesTheNormalDepth) {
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
TEST(SurfaceEquationsCase, UniformFlowReachesTheNormalDepthBlockWise) {
    constexpr double lift = 10.0, outletBed = -1.0 + lift;
    const double outlet = outletBed + normalDepth();
    CaseEdits edits;
    edits.lift = lift;
    edits.timei = format("H 0 0 %lf\nH 1000000 0 %lf\n", outlet, outlet);
    expectNormalDepth(1, "F 33 5 2\nF 234 1\nF 179 0 0\n", edits);
}

}  // namespace
}  // namespace vemto
