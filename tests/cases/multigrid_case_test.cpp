// The example channel (examples/channel) with the multigrid correction of the pressure
// correction (F 168 with K 5 = 10 for equation 4) against the same run without it: the run builds
// its levels, converges to the same flow, and needs fewer outer iterations.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "model/initial_run.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::ScratchDir;

struct Run {
    ScratchDir dir;
    std::unique_ptr<Model> m = std::make_unique<Model>();
};

std::unique_ptr<Run> runChannel(const std::string& extra) {
    auto run = std::make_unique<Run>();
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(VEMTO_EXAMPLES) / "channel"))
        std::filesystem::copy_file(e.path(), run->dir.path() / e.path().filename());
    run->dir.write("control", run->dir.read("control") + extra);
    run->m->run.dir = run->dir.path();
    test::endCodeOf(*run->m, [](Model& m) { InitialRun(m); });
    return run;
}

// The run log says so; the status text then carries the result write that follows convergence.
bool converged(const Run& r) { return r.dir.read("boogie").find("Solution converged\n") != std::string::npos; }

TEST(MultigridChannel, ConvergesInFewerOuterIterations) {
    const auto plain = runChannel("");
    for (const char* extra : {"F 168 1\nK 5 0 0 0 10 0 0\n", "F 168 2\nK 5 0 0 0 10 0 0\n"}) {
        SCOPED_TRACE(extra);
        const auto mg = runChannel(extra);
        ASSERT_TRUE(converged(*plain)) << plain->dir.read("boogie");
        ASSERT_TRUE(converged(*mg)) << mg->dir.read("boogie");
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
