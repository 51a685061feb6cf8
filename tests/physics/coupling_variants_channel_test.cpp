// The example channel (examples/channel: 100 m x 10 m, 1 m deep, 10 m3/s under a fixed water
// surface) run with the pressure-velocity coupling variants of F 171 and checked against plain
// SIMPLE and against physics: the discharge of every cross-section, the mean velocity Q / A and
// the pressure slope of the developed reach.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "flow/steps/coupling_variants.h"
#include "support/case_run.h"
#include "support/channel_case.h"

namespace vemto {
namespace {

constexpr double kQ = 10000.0;  // l/s, numerically kg/s
constexpr double kWidth = 10.0, kDepth = 1.0;

using test::CaseRun;
using test::channelSections;
using test::runCase;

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

// The channel runs of the tests, each made once per process on first use: ctest runs each suite
// in a process of its own, which then runs only the variants its tests read.
const CaseRun& channel(const std::string& extra) {
    static std::map<std::string, std::unique_ptr<CaseRun>> runs;
    std::unique_ptr<CaseRun>& run = runs[extra];
    if (!run) run = runCase({.extra = extra});
    return *run;
}
const CaseRun& simple() { return channel(""); }
const CaseRun& secondCorrection() { return channel("F 171 3\n"); }

// A converged run of the channel: it ended in convergence, not in divergence or at the step limit.
void expectConverged(const CaseRun& run) {
    ASSERT_FALSE(run.endCode) << run.dir.read("boogie");
    EXPECT_NE(run.dir.read("boogie").find("Solution converged\n"), std::string::npos) << run.dir.read("boogie");
    EXPECT_EQ(run.m->it.FlowDiverged, 0);
}

// Every interior cross-section carries the inflow and the middle reach moves at Q / A.
void expectSectionDischargesAndMeanVelocity(const Model& m) {
    const auto s = channelSections(m);
    ASSERT_GE(s.discharge.size(), 10u);
    for (const auto& [i, q] : s.discharge) EXPECT_NEAR(q, kQ, 1e-5 * kQ) << "section at i = " << i;
    const double U = 0.001 * kQ / (kWidth * kDepth);
    EXPECT_NEAR(s.meanU, U, 1e-3 * U);
}

// The second correction converges, in no more outer steps than plain SIMPLE (measured 1258
// against 1753), to the same flow (measured: velocities within 2e-6 of the largest, pressures
// within 3e-6 of their range).
TEST(CouplingVariants, SecondCorrectionConvergesAtLeastAsFastToTheSameFlow) {
    const Model& a = *simple().m;
    const Model& b = *secondCorrection().m;
    expectConverged(simple());
    expectConverged(secondCorrection());
    EXPECT_LE(b.run.Iter, a.run.Iter);
    const auto [du, dp] = fieldDifference(a, b);
    EXPECT_LE(du, 2e-3);
    EXPECT_LE(dp, 2e-3);
}

// With the second correction every interior cross-section carries the inflow and the middle
// reach moves at Q / A, as in plain SIMPLE.
TEST(CouplingVariants, SecondCorrectionKeepsSectionDischargesAndMeanVelocity) {
    expectSectionDischargesAndMeanVelocity(*simple().m);
    expectSectionDischargesAndMeanVelocity(*secondCorrection().m);
}

// The pressure pass converges to the flow of plain SIMPLE within 1e-4 of the largest velocity
// and of the pressure range, followed by the SIMPLE velocities (F 171 = 2; measured: 987
// against 1753 outer steps, velocities within 1.1e-5, pressures within 1.5e-5) or by the
// explicit velocity update (F 171 = 5; measured: 2646 outer steps, 7.5e-6 and 1.1e-5). The
// explicit update solves no momentum equation; on the channel the turbulence equations need the
// smaller relaxation 0.2 (K 3) to follow its velocities, with the default 0.5 they diverge.
struct PressurePassCase {
    const char* name;
    const char* extra;
    bool fewerSteps;  // in no more outer steps than plain SIMPLE
};
void PrintTo(const PressurePassCase& k, std::ostream* out) { *out << k.name; }
class PressurePassChannel : public ::testing::TestWithParam<PressurePassCase> {};

TEST_P(PressurePassChannel, ConvergesToTheFlowOfPlainSimple) {
    const Model& a = *simple().m;
    const CaseRun& run = channel(GetParam().extra);
    expectConverged(run);
    const Model& b = *run.m;
    const auto [du, dp] = fieldDifference(a, b);
    EXPECT_LE(du, 1e-4);
    EXPECT_LE(dp, 1e-4);
    if (GetParam().fewerSteps) {
        EXPECT_LE(b.run.Iter, a.run.Iter);
    }
    expectSectionDischargesAndMeanVelocity(b);
}

INSTANTIATE_TEST_SUITE_P(CouplingVariants, PressurePassChannel,
                         ::testing::Values(PressurePassCase{"SimpleVelocities", "F 171 2\n", true},
                                           PressurePassCase{"ExplicitVelocities",
                                                            "F 171 5\nK 3 0.8 0.8 0.8 0.2 0.2 0.2\n", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The flow of plain SIMPLE is a fixed point of the pressure pass: on the converged channel the
// pressure it solves is the pressure it started from (up to the free level), so the variants
// that take their pressure from it cannot settle anywhere else (measured: it moves by 6e-7 of
// the pressure range; fluxes of the pseudo-velocities without the driver's pressure weighting
// moved it by 8e-4, enough to hold the continuity residual at 2e-2).
TEST(CouplingVariants, ConvergedFlowIsAFixedPointOfThePressurePass) {
    Model& m = *simple().m;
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

}  // namespace
}  // namespace vemto
