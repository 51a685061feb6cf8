// The example channel (examples/channel: 100 m x 10 m, 1 m deep, 10 m3/s under a fixed water
// surface) run with the pressure-velocity coupling variants of F 171 and checked against plain
// SIMPLE and against physics: the discharge of every cross-section, the mean velocity Q / A and
// the pressure slope of the developed reach.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "flow/iteration/coupling_variants.h"
#include "runcontrol/initial_run.h"
#include "support/channel_case.h"
#include "support/test_support.h"

namespace vemto {
namespace {


constexpr double kQ = 10000.0;  // l/s, numerically kg/s
constexpr double kWidth = 10.0, kDepth = 1.0;

using test::ChannelRun;
using test::runChannel;

// The largest differences of the velocities and of the pressure between two runs, relative to
// the largest velocity and the pressure range of the first. Under the fixed water surface the
// pressure is known only up to a constant: the pressures are compared after the mean difference
// is taken off.
std::pair<double, double> fieldDifference(const Model& a, const Model& b) {
    double umax = 0.0, pmin = 1e300, pmax = -1e300, du = 0.0, dp = 0.0, offset = 0.0;
    for (int c = 1; c <= a.grid.NoCells; ++c) offset += (b.flow.Cpres[c] - a.flow.Cpres[c]) / a.grid.NoCells;
    for (int c = 1; c <= a.grid.NoCells; ++c) {
        umax = std::max(umax, std::fabs(a.flow.Cu[c]));
        pmin = std::min(pmin, a.flow.Cpres[c]);
        pmax = std::max(pmax, a.flow.Cpres[c]);
        du = std::max({du, std::fabs(a.flow.Cu[c] - b.flow.Cu[c]), std::fabs(a.flow.Cv[c] - b.flow.Cv[c]),
                       std::fabs(a.flow.Cw[c] - b.flow.Cw[c])});
        dp = std::max(dp, std::fabs(b.flow.Cpres[c] - offset - a.flow.Cpres[c]));
    }
    return {du / umax, dp / (pmax - pmin)};
}

// The continuity residuals (fourth residual) of the "Iter:" report lines of a log.
std::vector<double> continuityResiduals(const std::string& log) {
    std::vector<double> r;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("Iter: ", 0) != 0) continue;
        const std::size_t at = line.find("Resid:");
        std::istringstream values(line.substr(at + 6));
        double v[6] = {};
        for (double& x : v) values >> x;
        r.push_back(v[3]);
    }
    return r;
}

class CouplingVariants : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        simple_ = runChannel("").release();
        second_ = runChannel("F 171 3\n").release();
        pressurePass_ = runChannel("F 171 2\n").release();
        // The explicit velocity update solves no momentum equation; the turbulence equations
        // need the smaller relaxation 0.2 (K 3) to follow its velocities.
        explicit_ = runChannel("F 171 5\nK 3 0.8 0.8 0.8 0.2 0.2 0.2\n").release();
    }
    static void TearDownTestSuite() {
        for (ChannelRun** run : {&simple_, &second_, &pressurePass_, &explicit_}) {
            delete *run;
            *run = nullptr;
        }
    }
    static ChannelRun* simple_;        // plain SIMPLE
    static ChannelRun* second_;        // with the second pressure correction
    static ChannelRun* pressurePass_;  // pressure from the pseudo-velocities, then SIMPLE velocities
    static ChannelRun* explicit_;      // pressure from the pseudo-velocities, explicit velocities
};
ChannelRun* CouplingVariants::simple_ = nullptr;
ChannelRun* CouplingVariants::second_ = nullptr;
ChannelRun* CouplingVariants::pressurePass_ = nullptr;
ChannelRun* CouplingVariants::explicit_ = nullptr;

// The second correction converges, in no more outer steps than plain SIMPLE (measured 1258
// against 1753), to the same flow (measured: velocities within 2e-6 of the largest, pressures
// within 3e-6 of their range).
TEST_F(CouplingVariants, SecondCorrectionConvergesAtLeastAsFastToTheSameFlow) {
    const Model& a = *simple_->m;
    const Model& b = *second_->m;
    ASSERT_FALSE(simple_->endCode) << simple_->dir.read("boogie");
    ASSERT_FALSE(second_->endCode) << second_->dir.read("boogie");
    EXPECT_NE(second_->dir.read("boogie").find("Solution converged\n"), std::string::npos);
    EXPECT_EQ(b.it.FlowDiverged, 0);
    EXPECT_LE(b.run.Iter, a.run.Iter);
    const auto [du, dp] = fieldDifference(a, b);
    EXPECT_LE(du, 2e-3);
    EXPECT_LE(dp, 2e-3);
}

// The pressure pass converges to the flow of plain SIMPLE, followed by the SIMPLE velocities
// (measured: 987 against 1753 outer steps) or by the explicit velocity update (measured: 2646
// outer steps), within 1e-4 of the largest velocity and of the pressure range (measured:
// velocities within 1.1e-5 and 7.5e-6, pressures within 1.5e-5 and 1.1e-5).
TEST_F(CouplingVariants, PressurePassConvergesToTheSameFlow) {
    const Model& a = *simple_->m;
    for (const ChannelRun* run : {pressurePass_, explicit_}) {
        const Model& b = *run->m;
        ASSERT_FALSE(run->endCode) << run->dir.read("boogie");
        EXPECT_NE(run->dir.read("boogie").find("Solution converged\n"), std::string::npos) << run->dir.read("boogie");
        EXPECT_EQ(b.it.FlowDiverged, 0);
        const auto [du, dp] = fieldDifference(a, b);
        EXPECT_LE(du, 1e-4) << "F 171 = " << b.par.MomentumPath;
        EXPECT_LE(dp, 1e-4) << "F 171 = " << b.par.MomentumPath;
    }
    EXPECT_LE(pressurePass_->m->run.Iter, a.run.Iter);
}

// The flow of plain SIMPLE is a fixed point of the pressure pass: on the converged channel the
// pressure it solves is the pressure it started from (up to the free level), so the variants
// that take their pressure from it cannot settle anywhere else (measured: it moves by 6e-7 of
// the pressure range; fluxes of the pseudo-velocities without the driver's pressure weighting
// moved it by 8e-4, enough to hold the continuity residual at 2e-2).
TEST_F(CouplingVariants, ConvergedFlowIsAFixedPointOfThePressurePass) {
    Model& m = *simple_->m;
    const Array1<double> pressure = m.flow.Cpres, u = m.flow.Cu;
    const Array1<double> flux = m.flow.Fflux;
    // Plain SIMPLE has no pseudo-velocity arrays: the pass gets its own.
    m.flow.CuFlux = m.flow.CvFlux = m.flow.CwFlux = u;
    CouplingPressurePass(m, 1);
    double pmin = 1e300, pmax = -1e300, offset = 0.0, dp = 0.0;
    const int n = m.grid.NoCells;
    for (int c = 1; c <= n; ++c) {
        pmin = std::min(pmin, pressure[c]);
        pmax = std::max(pmax, pressure[c]);
        offset += (m.flow.Cpres[c] - pressure[c]) / n;
    }
    for (int c = 1; c <= n; ++c) dp = std::max(dp, std::fabs(m.flow.Cpres[c] - offset - pressure[c]));
    EXPECT_LE(dp, 2e-5 * (pmax - pmin)) << dp / (pmax - pmin);
    // The pass changes no velocity; the fields are put back for the other tests.
    for (int c = 1; c <= n; ++c) ASSERT_EQ(m.flow.Cu[c], u[c]) << c;
    m.flow.Cpres = pressure;
    m.flow.Fflux = flux;
}

// With every variant every interior cross-section carries the inflow and the middle reach moves
// at Q / A.
TEST_F(CouplingVariants, EveryVariantKeepsSectionDischargesAndMeanVelocity) {
    for (const ChannelRun* run : {simple_, second_, pressurePass_, explicit_}) {
        const Model& m = *run->m;
        const Grid& g = m.grid;
        std::map<int, double> section;
        double uv = 0.0, vol = 0.0;
        for (int c = 1; c <= g.NoCells; ++c) {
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
    }
}

// Without a pressure correction (F 171 = 4) the continuity residual is taken anew in every inner
// iteration from the face fluxes of the new velocities: each report line shows a residual of its
// own, never the 0 that nothing would have set, and the continuity totals of the last iteration
// are those of a channel whose inflow leaves at its end.
TEST(CouplingVariantsCase, NoPressureCorrectionStillReportsItsContinuityResidual) {
    const auto run = runChannel("F 171 4\nK 1 3 50000\n");
    ASSERT_FALSE(run->endCode) << run->dir.read("boogie");
    const std::vector<double> r = continuityResiduals(run->dir.read("boogie"));
    ASSERT_EQ(r.size(), 3u) << run->dir.read("boogie");
    for (double x : r) {
        EXPECT_TRUE(std::isfinite(x));
        EXPECT_GT(x, 0.0);
    }
    EXPECT_NE(r[0], r[1]);
    EXPECT_NE(r[1], r[2]);
    const Model& m = *run->m;
    EXPECT_GT(m.eq.MaxResidual[4], 0.0);
    EXPECT_LT(std::fabs(m.it.ContinuityDefect), 1e-6 * kQ);
    EXPECT_GT(m.it.MaxCellDefect, 0.0);
}

}  // namespace
}  // namespace vemto
