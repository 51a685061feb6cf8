// The level-update algorithms of the free-surface update in whole water-flow runs of the example
// channel without discharge: a lake at rest keeps its flat level through every update.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "support/case_run.h"

namespace vemto {
namespace {

constexpr int kLevels = 11;  // grid lines in K of the example

// The example channel with both discharge groups at 0 l/s (a flat bed at -1 m under a flat level
// at 0 m), 20 outer steps with a surface update at each, and the data sets `extra`.
TEST(LevelUpdateCase, LakeAtRestKeepsItsLevel) {
    // The data sets and the least number of surface updates: F 36 = 6 updates from inside the
    // pressure step, only after the last inner iteration of a step.
    const std::pair<const char*, int> cases[] = {
        {"F 36 5\n", 20},   // depth-integrated column equation
        {"F 36 6\n", 1},    // the same
        {"F 36 10\n", 20},  // fixed level from the reference pressure
        {"F 36 2\nF 187 1\nF 379 1 5.0 0.001\nF 371 1 0 0\n", 20},  // edge levelling, shallow points, wet area
    };
    for (const auto& [extra, updates] : cases) {
        SCOPED_TRACE(extra);
        const auto run =
            test::runCase({.extra = std::string("F 91 21 6\nF 105 1\nF 224 1e30\nK 1 20 50000\n") + extra, .still = true});
        const auto& end = run->endCode;
        const auto& m = run->m;
        ASSERT_TRUE(!end || *end == 0) << *end << run->log();
        EXPECT_GE(m->flow.NoSurfaceUpdates, updates);
        const BlockRecord& r = m->grid.Blocks[1];
        for (long i = r.BlockIFirst - 1; i <= r.BlockILast; ++i)
            for (long j = r.BlockJFirst - 1; j <= r.BlockJLast; ++j) {
                const double z = m->grid.GridZ(i, j, kLevels);
                ASSERT_TRUE(std::isfinite(z)) << i << " " << j;
                EXPECT_NEAR(z, 0.0, 1e-4) << i << " " << j;
            }
    }
}

}  // namespace
}  // namespace vemto
