// The result dispatcher's choices through the flow and bed result files: the defaults, the
// numbered series of interim results, the switches, and the slide-block velocities that are
// written at rest without changing the model.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "flow/flow_fixture.h"
#include "output/result_files.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::endCodeOf;

struct DispatchCase {
    test::FlowCase f;
    Model& m = f.m;

    explicit DispatchCase(const std::function<void(Parameters&)>& configure = {}) : f(4, 3, 3, configure) {
        Grid& g = m.grid;
        g.FileNoCells = g.NoCells;
        g.FileNoSurfaces = g.NoSurfaces;
        g.FileNoBlocks = g.NoBlocks;
        f.fill(m.flow.Cu, [](int c) { return 1.0 + 0.01 * c; });
        f.fill(m.flow.Cv, [](int c) { return 0.1 + 0.001 * c; });
        f.fill(m.flow.Cw, [](int c) { return 0.01 + 0.0001 * c; });
    }
    std::optional<int> dispatch() {
        return endCodeOf(m, [](Model& x) { WriteResultFiles(x); });
    }
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(f.dir.path()))
            names.insert(e.path().filename().string());
        return names;
    }
};

// All defaults: the flow result and the bed result, and the announcement at the end.
TEST(ResultDispatcher, DefaultsWriteTheFlowAndBedResults) {
    DispatchCase d;
    ASSERT_FALSE(d.dispatch()) << d.f.dir.read("boogie");
    EXPECT_EQ(d.files(), (std::set<std::string>{"boogie", "result", "bedres.t"}));
    EXPECT_EQ(d.m.run.StatusText.get(), "have written result file  ");
    EXPECT_EQ(d.m.run.WritingResults.load(), 0);
    // Without the bed arrays' water columns there is no bed result.
    d.m.grid.NoBedCells = 0;
    std::filesystem::remove(d.f.dir.path() / "bedres.t");
    ASSERT_FALSE(d.dispatch());
    EXPECT_FALSE(d.f.dir.exists("bedres.t"));
}

// F 329 positions 0 and 1 switch the two results; only 1 switches position 0, any positive value
// position 1.
TEST(ResultDispatcher, PositionsZeroAndOne) {
    struct Case {
        int zero, one;
        std::set<std::string> files;
    };
    for (const Case& c : {Case{0, 0, {"boogie"}}, Case{2, 0, {"boogie"}}, Case{1, 0, {"boogie", "result"}},
                          Case{0, 3, {"boogie", "bedres.t"}}}) {
        DispatchCase d;
        d.m.par.OutputSwitches[0] = c.zero;
        d.m.par.OutputSwitches[1] = c.one;
        ASSERT_FALSE(d.dispatch());
        EXPECT_EQ(d.files(), c.files) << c.zero << " " << c.one;
        EXPECT_EQ(d.m.run.StatusText.get(), "have written result file  ");
    }
}

// P 10 = 5: three calls in an empty directory write three numbered files of each result; none
// overwrites another.
TEST(ResultDispatcher, InterimResultsAreNumbered) {
    DispatchCase d([](Parameters& p) { p.ResultInterval = 5; });
    for (int iter = 1; iter <= 3; ++iter) {
        d.m.run.Iter = iter;
        ASSERT_FALSE(d.dispatch());
    }
    EXPECT_EQ(d.files(), (std::set<std::string>{"boogie", "result.0000", "result.0001", "result.0002", "bedres.0000",
                                                "bedres.0001", "bedres.0002"}));
    for (int n = 0; n < 3; ++n) {
        EXPECT_NE(d.f.dir.read(format("result.000%d", n)).find(format("Results, iter = %d\n", n + 1)), std::string::npos);
        EXPECT_EQ(d.f.dir.read(format("bedres.000%d", n)).rfind(format("Results from VEMTO 2.0, iter = %d\n", n + 1), 0),
                  0u);
    }
}

// F 236 > 0: the lowest cell of every water column of the special block is written at rest; the
// model keeps its velocities, also when a writer ends the run.
TEST(ResultDispatcher, SlideBlockWrittenAtRestWithoutChangingTheModel) {
    DispatchCase d([](Parameters& p) { p.SlideSwitch = 1; });
    Grid& g = d.m.grid;
    BlockRecord& r = g.Blocks[1];
    r.BlockSpecial = 1;
    r.BlockFirstBedCell = 2;
    r.BlockLastBedCell = 4;
    const auto u = test::FlowCase::copy(d.m.flow.Cu, g.NoCells);
    const auto w = test::FlowCase::copy(d.m.flow.Cw, g.NoCells);
    ASSERT_FALSE(d.dispatch());
    const std::string text = d.f.dir.read("result");
    for (int b = 1; b <= 5; ++b) {
        const int c = g.Bcellb[b];
        const bool rest = b >= 2 && b <= 4;
        const std::string zero = format("C %d %14.8e %14.8e %14.8e ", c, 0.0, 0.0, 0.0);
        EXPECT_EQ(text.find("\n" + zero) != std::string::npos, rest) << b;
        // The cell above is never at rest.
        EXPECT_EQ(text.find(format("\nC %d %14.8e %14.8e %14.8e ", g.Ccellt[c], 0.0, 0.0, 0.0)), std::string::npos);
    }
    EXPECT_EQ(test::FlowCase::copy(d.m.flow.Cu, g.NoCells), u);
    EXPECT_EQ(test::FlowCase::copy(d.m.flow.Cw, g.NoCells), w);

    std::filesystem::remove(d.f.dir.path() / "result");
    std::filesystem::create_symlink("/dev/full", d.f.dir.path() / "result");
    EXPECT_EQ(d.dispatch(), -3);
    EXPECT_EQ(test::FlowCase::copy(d.m.flow.Cu, g.NoCells), u);
    EXPECT_EQ(d.m.run.WritingResults.load(), 0);
    EXPECT_EQ(d.m.run.StatusText.get(), "cannot write file 'result' ");
}

}  // namespace
}  // namespace vemto
