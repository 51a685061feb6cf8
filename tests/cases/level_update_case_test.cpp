// The level-update algorithms of the free-surface update in whole water-flow runs of the example
// channel without discharge: a lake at rest keeps its flat level through every update.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>

#include "model/initial_run.h"
#include "support/test_support.h"

namespace vemto {
namespace {

constexpr int kLevels = 11;  // grid lines in K of the example

std::string readAll(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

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
        test::ScratchDir dir;
        const std::filesystem::path example = std::filesystem::path(VEMTO_EXAMPLES) / "channel";
        std::string unstruc = readAll(example / "unstruc");
        for (std::size_t at; (at = unstruc.find("10000.000000")) != std::string::npos;)
            unstruc.replace(at, 12, "0.000000");
        dir.write("unstruc", unstruc);
        dir.write("control", readAll(example / "control") + "F 91 21 6\nF 105 1\nF 224 1e30\nK 1 20 50000\n" + extra);
        auto m = std::make_unique<Model>();
        m->run.dir = dir.path();
        const auto end = test::endCodeOf(*m, [](Model& x) { InitialRun(x); });
        ASSERT_TRUE(!end || *end == 0) << *end << dir.read("boogie");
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
