// The free-surface update through the free-surface extension library in whole runs of the example
// channel as a lake at rest: with the tests' library the lake stays at rest; vemto-batch, whose
// plugin folder holds no library, stops with a message that says what is missing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "hooks/extension_library.h"
#include "hooks/freesurf_hook.h"
#include "hooks/plugins/test_freesurfhook.h"
#include "runcontrol/run_log.h"
#include "support/case_run.h"

namespace vemto {
namespace {

using test::ScratchDir;

// The example channel with no discharge (a lake 1 m deep at level 0), F 116 = 1 with the level
// equation of F 36 = 4, a surface update in each of `steps` outer steps.
test::CaseSetup lake(int steps) {
    return {.extra = format("F 36 4\nF 116 1\nF 91 21 6\nF 105 1\nF 224 1e30\nK 1 %d 50000\n", steps), .still = true};
}

// Equal coefficients from the library and no sources: every update keeps the surface flat at
// 0 m and the water at rest.
TEST(SurfaceDllCase, LakeAtRestStaysAtRest) {
    std::string why;
    ASSERT_TRUE(loadFreeSurfaceLibrary(why)) << why;
    const ExtensionLibrary library(pluginFolder() / extensionFileName(kFreeSurfaceLibrary));
    const auto setRule = reinterpret_cast<TestSurfaceRuleSetter>(library.symbol("testSurfaceRule"));
    const auto calls = reinterpret_cast<TestSurfaceCallCount>(library.symbol("testSurfaceCallCount"));
    ASSERT_TRUE(setRule != nullptr && calls != nullptr);
    setRule(kTestSurfaceConstant, 1.0, 0.0);

    const auto run = test::runCase(lake(20));
    const auto& end = run->endCode;
    const auto& m = run->m;
    ASSERT_FALSE(end && *end != 0) << *end << "\n" << run->log();
    const int K = m->par.NoGridLinesK;
    const BlockRecord& r = m->grid.Blocks[1];
    for (long i = r.BlockIFirst - 1; i <= r.BlockILast; ++i)
        for (long j = r.BlockJFirst - 1; j <= r.BlockJLast; ++j)
            EXPECT_NEAR(m->grid.GridZ(i, j, K), 0.0, 1e-4) << i << " " << j;
    int moving = 0;
    for (int c = 1; c <= m->grid.NoCells; ++c)
        moving += !(std::fabs(m->flow.Cu[c]) < 1e-5 && std::fabs(m->flow.Cv[c]) < 1e-5 && std::fabs(m->flow.Cw[c]) < 1e-5);
    EXPECT_EQ(moving, 0);
    EXPECT_GT(calls(), 0);  // the levels came from the library
}

TEST(SurfaceDllCase, MissingLibraryStopsWithAMessage) {
    ScratchDir dir;
    const auto r = test::runCaseBatch(dir, lake(2));
    EXPECT_EQ(r.exitCode, -1) << r.stderrText;
    const std::string log = dir.read("boogie");
    EXPECT_NE(log.find("Error: F 116 with F 36 = 4 takes the water levels from the free-surface extension library,\n"
                       "which cannot be used: "),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("freesurfhook.so"), std::string::npos) << log;
}

}  // namespace
}  // namespace vemto
