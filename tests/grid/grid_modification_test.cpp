#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "grid/grid_modification.h"
#include "grid/channel_fixture.h"
#include "grid/geometry.h"
#include "grid/grid_build.h"

namespace vemto {
namespace {

// A 3 x 3 block of columns 1 m deep (water level 0), built by the grid build, with its geometry
// and provisional water columns, and a k residual per cell.
struct ModifyCase {
    test::ScratchDir dir;
    Model m;

    explicit ModifyCase(int on) {
        test::prepareModel(m, dir, test::GridSize{5, 5, 4, 400, 800, 800});
        test::makeBlock(m, 3, 3);
        m.par.MinDepths = {0.05, 0.2};
        m.par.FixedMaxDepth = 10.0;
        m.par.SlideGapOption = 0;
        m.par.DryColumnOption = 0;
        m.par.ModifyGridOn = on;
        m.par.ModifyGridParam = 3.0;
        EXPECT_EQ(Unstructure(m), 1);
        EXPECT_EQ(run(), std::nullopt);  // the first geometry, by the caller of the build
        m.flow.Ckinen_res.fill(0.0);
    }
    std::optional<int> run(bool modify = false) {
        return test::endCodeOf(m, [modify](Model& x) {
            if (modify) ModifyGrid(x);
            else metric(x);
        });
    }
    std::vector<double> levels() const {
        const Grid& g = m.grid;
        return std::vector<double>(&g.Pz[1], &g.Pz[1] + g.NoPoints);
    }
    double volume() const {
        double v = 0.0;
        for (int c = 1; c <= m.grid.NoCells; ++c) v += m.grid.Cvolume[c];
        return v;
    }
};

TEST(ModifyGrid, DeepensTheBedCellWithTheLargestKResidual) {
    for (int on : {1, 2}) {
        SCOPED_TRACE(on);
        ModifyCase t(on);
        Grid& g = t.m.grid;
        const int centre = test::cellOf(t.m, 2, 2, 1);
        t.m.flow.Ckinen_res[test::cellOf(t.m, 1, 1, 1)] = 4.0;
        t.m.flow.Ckinen_res[centre] = 5.0;
        t.m.flow.Ckinen_res[test::cellOf(t.m, 3, 3, 1)] = 5.0;  // equal and later: the first wins
        const std::vector<double> before = t.levels();
        t.m.par.OptionLetterF1 = 'D';
        ASSERT_EQ(t.run(true), std::nullopt);
        const std::vector<double> after = t.levels();
        // Lowered: the centre cell's four bed corners, and with F 395 above 1 the far bed corners
        // of its four neighbours (the bed corners of the 3 x 3 block but its four corners).
        std::vector<int> lowered = {g.Cpoint1[centre], g.Cpoint2[centre], g.Cpoint3[centre], g.Cpoint4[centre]};
        if (on > 1)
            for (auto [i, j] : {std::pair{3, 2}, {1, 2}, {2, 1}, {2, 3}})
                for (int c = 1; c <= 4; ++c) lowered.push_back(cornerMap(g, c)[test::cellOf(t.m, i, j, 1)]);
        for (int p = 1; p <= g.NoPoints; ++p) {
            const bool low = std::find(lowered.begin(), lowered.end(), p) != lowered.end();
            const bool bed = before[static_cast<std::size_t>(p - 1)] == -1.0;
            EXPECT_EQ(after[static_cast<std::size_t>(p - 1)], low && bed ? -3.0 : before[static_cast<std::size_t>(p - 1)]) << p;
        }
        // The geometry follows: the centre column's cell now reaches 3 m deep.
        EXPECT_NEAR(g.Cvolume[centre], 3.0, 1e-9);
        const std::string log = t.dir.read("boogie");
        EXPECT_NE(log.find("ModifyGrid algorithm: " + std::to_string(centre) + " cells, maxresidualcell = 5.000000\n"),
                  std::string::npos);
    }
}

TEST(ModifyGrid, NothingWithoutAPositiveResidualAndDeepCornersStay) {
    ModifyCase t(2);
    Grid& g = t.m.grid;
    t.m.flow.Ckinen_res.fill(-1.0);
    const std::vector<double> before = t.levels();
    g.Cvolume.fill(0.0);  // a new geometry would refill it
    ASSERT_EQ(t.run(true), std::nullopt);
    EXPECT_EQ(t.levels(), before);
    EXPECT_EQ(t.volume(), 0.0);
    // A corner already deeper than d below the water level keeps its level.
    ASSERT_EQ(t.run(), std::nullopt);
    const int c = test::cellOf(t.m, 2, 2, 1);
    g.Pz[g.Cpoint1[c]] = -7.0;
    t.m.flow.Ckinen_res[c] = 1.0;
    ASSERT_EQ(t.run(true), std::nullopt);
    EXPECT_EQ(g.Pz[g.Cpoint1[c]], -7.0);
    EXPECT_EQ(g.Pz[g.Cpoint2[c]], -3.0);
}

}  // namespace
}  // namespace vemto
