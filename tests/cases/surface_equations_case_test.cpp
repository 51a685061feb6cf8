// The level equations of the free-surface update in short runs of the example channel: with
// F 36 = 1, 4 and 8 a lake at rest stays at rest.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runcontrol/run_log.h"
#include "support/case_run.h"

namespace vemto {
namespace {

constexpr int kLevels = 11;  // grid lines in K of the example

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
    for (const Variant& v : {Variant{4, ""}, Variant{8, ""}, Variant{1, ""}, Variant{1, "F 179 0 0\nF 234 1\n"}}) {
        const int F36 = v.F36;
        const auto run = test::runCase(
            {.extra = format("F 36 %d\nF 91 21 6\nF 105 1\nF 224 1e30\nK 1 20 50000\n%s", v.F36, v.extra),
             .still = true});
        const Model& m = *run->m;
        if (run->endCode && *run->endCode != 0) {
            ADD_FAILURE() << "F 36 " << F36 << ": " << *run->endCode << "\n" << run->log();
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

}  // namespace
}  // namespace vemto
