// The example channel (examples/channel) with the multigrid correction of the pressure
// correction (F 168 with K 5 = 10 for equation 4) against the same run without it: the run builds
// its levels, converges to the same flow, and needs fewer outer iterations.
#include <gtest/gtest.h>

#include <cmath>

#include "support/case_run.h"

namespace vemto {
namespace {

using test::runCase;

TEST(MultigridChannel, ConvergesInFewerOuterIterations) {
    const auto plain = runCase();
    for (const char* extra : {"F 168 1\nK 5 0 0 0 10 0 0\n", "F 168 2\nK 5 0 0 0 10 0 0\n"}) {
        SCOPED_TRACE(extra);
        const auto mg = runCase({.extra = extra});
        ASSERT_TRUE(plain->converged()) << plain->log();
        ASSERT_TRUE(mg->converged()) << mg->log();
        const Model& a = *plain->m;
        const Model& b = *mg->m;
        EXPECT_GE(b.grid.NoMgLevels, 3);
        EXPECT_LT(b.run.Iter, a.run.Iter) << "with levels " << b.run.Iter << ", without " << a.run.Iter;
        // The same flow, within the convergence limit.
        double umax = 0.0, du = 0.0;
        for (int c = 1; c <= a.grid.NoCells; ++c) {
            umax = std::max(umax, std::fabs(a.flow.Cu[c]));
            du = std::max(du, std::fabs(a.flow.Cu[c] - b.flow.Cu[c]));
        }
        EXPECT_LT(du, 1e-2 * umax);
    }
}

}  // namespace
}  // namespace vemto
