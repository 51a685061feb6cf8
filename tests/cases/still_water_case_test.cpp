// Still water in the example channel (both discharge groups at 0 l/s) with the default driver:
// without an inflow group nothing gives the residual references of k and epsilon, so the run
// stops with the hint that the inflow discharge is not set; F 200 mode 2 gives the references,
// and the water stays still.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "solvers/failure_code.h"
#include "support/case_run.h"
#include "support/scoped_env.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::ScratchDir;

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The serial residual and the residual of the partitions each write their own two lines, once,
// and vemto-batch ends with the solver-failure code and says so on stderr.
TEST(StillWater, WithoutInflowOrF200TheRunStopsWithTheHint) {
    struct Case {
        const char* threads;
        std::string lines;
    };
    const Case cases[] = {
        {"F 206 1\n", "Error, residual not set for Equation no. 5\n"
                      "This error often occur when inflow discharges are not set.\n\n"},
        {"F 206 4\n", "Error residual not set\nThis error often occurs when the inflow discharge is not set\n\n"},
    };
    // F 206 is capped at the runtime's thread count (OMP_NUM_THREADS, else the processors): four
    // threads are made available, so that F 206 4 takes the partitions whatever the caller set.
    const test::ScopedEnv threads("OMP_NUM_THREADS", "4");
    for (const Case& c : cases) {
        ScratchDir dir;
        const auto r = test::runCaseBatch(
            dir, {.extra = std::string("K 1 20 50000\n") + c.threads, .prepare = [](const ScratchDir& d) {
                      d.write("unstruc", test::replaceAll(d.read("unstruc"), " 10000.000000 ", " 0.000000 "));
                  }});
        EXPECT_EQ(r.exitCode, static_cast<signed char>(kSolverFailureExit)) << c.threads << r.stderrText;
        EXPECT_NE(r.stderrText.find("the run ended with exit code " + std::to_string(kSolverFailureExit)),
                  std::string::npos)
            << r.stderrText;
        const std::string log = dir.read("boogie");
        EXPECT_EQ(occurrences(log, c.lines), 1u) << c.threads << log;
        EXPECT_EQ(log.find("Solution converged"), std::string::npos) << c.threads;
    }
}

// With F 200 mode 2 (the still cases of the test runs carry it) the same water runs its outer
// steps and stays still: every velocity stays 0 and the pressure at the surface level.
TEST(StillWater, F200Mode2RunsAndTheWaterStaysStill) {
    for (const char* threads : {"", "F 206 4\n"}) {
        const auto run = test::runCase({.extra = std::string("K 1 20 50000\n") + threads, .still = true});
        const Model& m = *run->m;
        ASSERT_FALSE(run->endCode) << threads << run->log();
        EXPECT_EQ(run->log().find("residual not set"), std::string::npos) << threads;
        EXPECT_EQ(m.it.FlowDiverged, 0) << threads;
        double umax = 0.0, pmin = 1e300, pmax = -1e300;
        for (int c = 1; c <= m.grid.NoCells; ++c) {
            umax = std::max({umax, std::fabs(m.flow.Cu[c]), std::fabs(m.flow.Cv[c]), std::fabs(m.flow.Cw[c])});
            if (m.grid.Ccellt[c] == 0) {
                pmin = std::min(pmin, m.flow.Cpres[c]);
                pmax = std::max(pmax, m.flow.Cpres[c]);
            }
        }
        EXPECT_LT(umax, 1e-9) << threads;
        EXPECT_LT(pmax - pmin, 1e-6) << threads;
    }
}

}  // namespace
}  // namespace vemto
