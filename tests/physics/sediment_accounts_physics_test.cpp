// The books of whole sediment runs against their own physics: every step, the outflow the
// account reports equals what entered minus what the bed and the suspension kept; the defect a
// run reports for too few sediment iterations; the bed-slope transport of several sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "model/model.h"
#include "runcontrol/run_log.h"
#include "support/case_run.h"
#include "support/sediment_runs.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::continuityRows;

// The channel example's flow (100 m, 10 m3/s), made once for every test of this file.
const test::CaseRun& channelFlow() {
    static const std::unique_ptr<test::CaseRun> flow = [] {
        auto r = test::runCase(test::CaseSetup{});
        EXPECT_TRUE(r->converged());
        return r;
    }();
    return *flow;
}

// Clear water over a bed of two sands on the frozen flow of the channel: the bed erodes.
std::string twoSizeChannel(int iterations) {
    return "G 1 23 13 11 2\nF 2 URS\nF 1 E\nF 33 10 5\nF 37 2\nF 68 2\nF 4 0.5 " + std::to_string(iterations) +
           " 0.01\nS 1 0.0004 0.05\nS 2 0.0002 0.025\nN 0 1 0.5\nN 0 2 0.5\nK 1 30 50000\n";
}

// Per step and size: the reported outflow against in - change of bed - change of suspension.
struct StepBooks {
    double worstStep = 0.0;    // largest |reported - balance| / balance of a step (%)
    double worstDefect = 0.0;  // largest |Def,PST| of the cumulative rows (%)
};

StepBooks books(const std::string& log, int sizes) {
    StepBooks b;
    for (int s = 1; s <= sizes; ++s) {
        const auto rows = continuityRows(log, s);
        EXPECT_FALSE(rows.empty());
        if (rows.empty()) return b;
        // The suspension at the start follows from the first row: defect = in - out - su + start - la.
        const auto& r0 = rows[0];
        double in = 0.0, out = 0.0, su = r0[6] - r0[1] + r0[2] + r0[3] + r0[4], la = 0.0;
        for (const auto& r : rows) {
            const double balance = (r[1] - in) - (r[4] - la) - (r[3] - su);
            const double reported = r[2] - out;
            b.worstStep = std::max(b.worstStep, 100.0 * std::fabs(reported - balance) / std::fabs(balance));
            b.worstDefect = std::max(b.worstDefect, std::fabs(r[8]));
            in = r[1], out = r[2], su = r[3], la = r[4];
        }
    }
    return b;
}

// Two sizes erode from the bed of the channel and leave through its outlet: every step's reported
// outflow is what the bed gave less what the water kept, within 1 % (a doubled deposit or a lost
// settling flux in the outlet column costs 20 to 50 %), and so is the run's.
TEST(SedimentAccountsPhysics, OutflowOfAnErodingTwoSizeChannelBalances) {
    test::CaseSetup s;
    s.earlier = &channelFlow();
    s.files = {"result"};
    s.extra = twoSizeChannel(50);
    auto r = test::runCase(s);
    ASSERT_FALSE(r->endCode.has_value()) << r->log();
    ASSERT_EQ(continuityRows(r->log(), 2).size(), 30u);
    const StepBooks b = books(r->log(), 2);
    EXPECT_LT(b.worstStep, 1.0);
    EXPECT_LT(b.worstDefect, 1.0);
    std::printf("two sizes: step outflow within %.3f %%, cumulative defect within %.3f %%\n", b.worstStep,
                b.worstDefect);
}

// The channel's bed tilted across the flow: 0.3 m lower at the south bank (y = 0) than at the
// north bank (y = 10 m).
void tiltAcross(const test::ScratchDir& d) {
    std::istringstream in(d.read("unstruc"));
    std::string out;
    for (std::string line; std::getline(in, line); out += line + "\n") {
        std::istringstream fields(line);
        std::vector<std::string> t;
        for (std::string f; fields >> f;) t.push_back(f);
        if (t.size() != 5) continue;
        const double bed = std::stod(t[1]) - 0.03 * (10.0 - std::stod(t[4]));
        line = format("%s %lf %s %s %s ", t[0].c_str(), bed, t[2].c_str(), t[3].c_str(), t[4].c_str());
    }
    d.write("unstruc", out);
}

// Bed-slope transport of two sizes (F 78 1): the lateral exchange reaches the equations of the
// sizes, so the run differs from one without it, and it carries sediment towards the low bank:
// the bed there ends higher, relative to the high bank, than without it.
TEST(SedimentAccountsPhysics, BedSlopeTransportOfTwoSizesMovesSedimentDownTheSlope) {
    test::CaseSetup flow;
    flow.prepare = tiltAcross;
    auto first = test::runCase(flow);
    ASSERT_TRUE(first->converged()) << first->log();
    // The bed change summed over the plan, weighted by the distance from the channel's axis
    // (positive towards the high north bank).
    const auto run = [&first](const std::string& slope, std::vector<double>& bed) {
        test::CaseSetup s;
        s.prepare = tiltAcross;
        s.earlier = first.get();
        s.files = {"result"};
        s.extra = twoSizeChannel(50) + slope;
        auto r = test::runCase(s);
        EXPECT_FALSE(r->endCode.has_value()) << r->log();
        const Model& m = *r->m;
        const Grid& g = m.grid;
        double moment = 0.0;
        for (int i = 1; i <= m.par.NoGridLinesI; ++i)
            for (int j = 1; j <= m.par.NoGridLinesJ; ++j) {
                moment += (g.GridY(i, j) - 5.0) * g.GridPointFields(1, i, j);
                bed.push_back(g.GridPointFields(1, i, j));
            }
        return moment;
    };
    std::vector<double> without, with;
    const double m0 = run("", without), m1 = run("F 78 1 0.6\n", with);
    EXPECT_NE(without, with);
    EXPECT_LT(m1, m0);
    std::printf("bed-change moment about the axis: %g without, %g with F 78 1\n", m0, m1);
}

}  // namespace
}  // namespace vemto
