// The example channel (examples/channel) run with the fast driver (F 170 = 1): U, V, W, k and
// epsilon solved as one coupled system with their own wall and inflow terms, then the pressure
// correction. Checked against physics (conservation per cross-section, mean velocity Q / A) and
// against the default driver, whose converged fields it must reproduce within the difference of
// the two methods' wall and inflow treatments.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "model/initial_run.h"
#include "support/channel_case.h"
#include "support/test_support.h"

namespace vemto {
namespace {


constexpr double kQ = 10000.0;  // l/s
constexpr double kWidth = 10.0, kDepth = 1.0;

using test::ChannelRun;
using test::channelSections;
using test::runChannel;

class FastChannelFlow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fast_ = runChannel("F 170 1\n").release();
        ordinary_ = runChannel("").release();
    }
    static void TearDownTestSuite() {
        delete fast_;
        delete ordinary_;
        fast_ = ordinary_ = nullptr;
    }
    static ChannelRun* fast_;
    static ChannelRun* ordinary_;
};
ChannelRun* FastChannelFlow::fast_ = nullptr;
ChannelRun* FastChannelFlow::ordinary_ = nullptr;

// The run converges with its own report lines and writes its results.
TEST_F(FastChannelFlow, Converges) {
    const Model& m = *fast_->m;
    const std::string log = fast_->dir.read("boogie");
    ASSERT_FALSE(fast_->endCode) << *fast_->endCode << log;
    EXPECT_NE(log.find("Solution converged\n"), std::string::npos) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_NE(log.find("Iter: 1, Resid: "), std::string::npos);
    EXPECT_NE(log.find("Cont: "), std::string::npos);
    EXPECT_EQ(m.it.FlowDiverged, 0);
    EXPECT_EQ(m.run.FlowRunning.load(), 0);
    EXPECT_LT(m.it.ResMax, 1e-3);
    EXPECT_TRUE(std::filesystem::exists(fast_->dir.path() / "result"));
}

// Every interior cross-section carries the inflow, and the middle reach (40 m to 60 m) has the
// mean velocity Q / A.
TEST_F(FastChannelFlow, DischargeOfEverySectionAndMeanVelocity) {
    const auto s = channelSections(*fast_->m);
    ASSERT_GE(s.discharge.size(), 10u);
    // The change of a pass of the coupled system falls below the convergence limit before the
    // continuity residual does, so the run stops when the summed cell defects are below 1e-3 of
    // the inflow: each section carries the inflow within that (measured 4.6e-4).
    for (const auto& [i, q] : s.discharge) {
        EXPECT_NEAR(q, kQ, 1e-3 * kQ) << "section at i = " << i;
    }
    const double U = 0.001 * kQ / (kWidth * kDepth);
    EXPECT_NEAR(s.meanU, U, 1e-3 * U);
}

// Least-squares slope (Pa per m) of the bottom-cell pressures between 40 m and 80 m.
double pressureSlope(const Model& m) {
    const Grid& g = m.grid;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int n = 0;
    for (int c = 1; c <= g.NoCells; ++c) {
        const double x = g.Cxcenter[c];
        if (g.Ccellb[c] != 0 || x < 40.0 || x > 80.0) continue;
        const double p = m.flow.Cpres[c];
        sx += x, sy += p, sxx += x * x, sxy += x * p;
        ++n;
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// The pressure slope of the developed reach is the friction slope of Strickler's formula
// (M = 26 / ks^(1/6), hydraulic radius of bed and side walls) that the default driver meets
// driver, within 35 % (measured 28 % below; the default driver's 7 %).
TEST_F(FastChannelFlow, FrictionSlopeOfTheDevelopedReach) {
    const double U = 0.001 * kQ / (kWidth * kDepth), M = 26.0 / std::pow(0.05, 1.0 / 6.0);
    const double R = kWidth * kDepth / (kWidth + 2.0 * kDepth);
    const double S = U * U / (M * M * std::pow(R, 4.0 / 3.0));
    EXPECT_NEAR(-pressureSlope(*fast_->m) / 9810.0, S, 0.35 * S);
}

// The fields of the two drivers. The fast driver solves k and epsilon with the neighbour
// coefficients of U (no Prandtl numbers of their own), applies the wall law per wall surface and
// stops on the change of a pass rather than on the equation residual; so its k is larger away
// from the walls, its velocity profile flatter (faster at the bed, slower at the surface) and its
// friction slope lower. Measured, relative to the largest value of the default run:
// velocities 14.8 % (at the bed cells), pressure slope of the developed reach 22 % lower. The level of
// the pressure is free (the default driver shifts p', the fast one does not), so the slopes are
// compared, not the values.
TEST_F(FastChannelFlow, AgreesWithTheDefaultDriver) {
    const Model& a = *ordinary_->m;
    const Model& b = *fast_->m;
    ASSERT_FALSE(ordinary_->endCode);
    ASSERT_EQ(a.grid.NoCells, b.grid.NoCells);
    double umax = 0.0, du = 0.0;
    for (int c = 1; c <= a.grid.NoCells; ++c) {
        umax = std::max(umax, std::fabs(a.flow.Cu[c]));
        du = std::max({du, std::fabs(a.flow.Cu[c] - b.flow.Cu[c]), std::fabs(a.flow.Cv[c] - b.flow.Cv[c]),
                       std::fabs(a.flow.Cw[c] - b.flow.Cw[c])});
    }
    EXPECT_LE(du / umax, 0.2);
    const double sa = pressureSlope(a), sb = pressureSlope(b);
    EXPECT_NEAR(sb, sa, 0.3 * std::fabs(sa));
}

}  // namespace
}  // namespace vemto
