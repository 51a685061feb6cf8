#include "grid/wet_region.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/channel_fixture.h"
#include "grid/geometry.h"
#include "grid/grid_build.h"
#include "grid/water_columns.h"
#include "support/test_support.h"

namespace vemto {
namespace {

// Block 1 of 5 x 3 columns drawn as rows j = 3 (top line) to 1: '#' a wet column, '.' a dry one.
// Bed cells are numbered i outer, j inner, as the water-column index numbers them.
void layOut(Model& m, const std::vector<std::string>& rows) {
    test::makeBlock(m, 5, 3);
    Grid& g = m.grid;
    g.NoBedCells = 15;
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 3; ++j) {
            g.pointbed(i, j) = (i - 1) * 3 + j;
            g.GridNoCells(i, j) = rows[static_cast<std::size_t>(3 - j)][static_cast<std::size_t>(i - 1)] == '#' ? 4 : 0;
        }
}

std::vector<std::string> layoutOf(const Model& m) {
    std::vector<std::string> rows(3, std::string(5, '.'));
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 3; ++j)
            if (m.grid.GridNoCells(i, j) > 0) rows[static_cast<std::size_t>(3 - j)][static_cast<std::size_t>(i - 1)] = '#';
    return rows;
}

TEST(WetRegion, ColumnsNotConnectedToTheGroupsDryOut) {
    const std::vector<std::string> channelAndPond = {"#...#", "#...#", "#...#"};
    // A path from (1, 1) up, right, down, right and up again: its last leg runs against the
    // directions of the backward sweep of the pass that reaches it.
    const std::vector<std::string> snake = {"###.#", "#.#.#", "..###"};
    const std::vector<std::string> snakeFromOneOne = {"###.#", "#.#.#", "#.###"};
    struct Case {
        const char* name;
        std::vector<std::string> layout;
        int passes;
        std::vector<int> group2;  // bed-cell list of group 2 beside group 1's (1, 1)
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"channel kept, pond dried", channelAndPond, 1, {0}, {"#....", "#....", "#...."}},
        {"pond seeded by group 2", channelAndPond, 1, {1, 13}, channelAndPond},
        {"no passes: seed columns only", channelAndPond, 0, {0}, {".....", ".....", "#...."}},
        {"snake, one pass: far end dried", snakeFromOneOne, 1, {0}, {"###..", "#.#..", "#.##."}},
        {"snake, two passes", snakeFromOneOne, 2, {0}, snakeFromOneOne},
        {"a dry seed column spreads nothing further than its wet neighbours", snake, 1, {0},
         {"###..", "#.#..", "..##."}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        test::ScratchDir dir;
        Model m;
        m.par.WetFillPasses = k.passes;
        test::prepareModel(m, dir, test::GridSize{});
        layOut(m, k.layout);
        m.bc.DischargeGroups[1].GroupBedCells = {1, 1};  // column (1, 1)
        m.bc.DischargeGroups[2].GroupBedCells = k.group2;
        ASSERT_EQ(test::endCodeOf(m, [](Model& x) { MarkConnectedWetCells(x); }), std::nullopt);
        EXPECT_EQ(layoutOf(m), k.kept);
    }
}

TEST(WetRegion, EmptyListOfGroup1ChangesNothing) {
    test::ScratchDir dir;
    Model m;
    m.par.WetFillPasses = 1;
    test::prepareModel(m, dir, test::GridSize{});
    const std::vector<std::string> layout = {"#...#", "#...#", "#...#"};
    layOut(m, layout);
    m.bc.DischargeGroups[1].GroupBedCells = {0};
    m.bc.DischargeGroups[2].GroupBedCells = {1, 1};
    MarkConnectedWetCells(m);
    EXPECT_EQ(layoutOf(m), layout);
}

}  // namespace
}  // namespace vemto

namespace vemto {
namespace {

TEST(WetRegion, GridBuildKeepsOnlyTheColumnsConnectedToTheGroups) {
    for (int passes : {0, 1}) {
        SCOPED_TRACE(passes);
        test::ScratchDir dir;
        Model m;
        m.par.WetFillPasses = passes;
        test::prepareModel(m, dir, test::GridSize{8, 4, 7, 4000, 8000, 8000});
        test::makeBlock(m, 7, 1);
        m.par.MinDepths = {-0.001, 0.01};
        m.par.FixedMaxDepth = -1.0;
        m.par.SlideGapOption = 0;  // the rules that remove isolated columns off
        m.par.DryColumnOption = 0;
        m.par.GridAlgorithm = 11;
        // Grid points 0..7 along i: column 4, between the dry points 3 and 4, is dry; the columns
        // 1-3 and 5-7 are wet.
        const double depth[8] = {1.0, 1.0, 1.0, 0.0, 0.0, 1.0, 1.0, 1.0};
        for (int i = 0; i <= 7; ++i)
            for (int j = 0; j <= 1; ++j) test::setDepth(m, i, j, depth[i]);
        // Group 1 flows in over the west side of column (1, 1).
        DischargeGroup& inflow = m.bc.DischargeGroups[1];
        inflow.GroupQ = 1000.0;
        inflow.DgPointX = {0.0};
        inflow.DgPointY = {0.5};
        inflow.DgNoPoints = 1;
        auto gridChange = [](Model& x) {
            if (Unstructure(x) != 1) endProcess(x, -1);
            metric(x);
            RebuildColumnsAndInterpolate(x);
        };
        auto wet = [&] {
            std::string w;
            for (int i = 1; i <= 7; ++i) w += m.grid.GridNoCells(i, 1) > 0 ? '#' : '.';
            return w;
        };
        ASSERT_EQ(test::endCodeOf(m, gridChange), std::nullopt) << dir.read("boogie");
        EXPECT_EQ(wet(), "###.###");
        // The first grid change made the group's bed-cell list; the next build dries the pond.
        EXPECT_EQ(inflow.GroupBedCells, (passes > 0 ? std::vector<int>{1, 1} : std::vector<int>{}));
        ASSERT_EQ(test::endCodeOf(m, gridChange), std::nullopt) << dir.read("boogie");
        EXPECT_EQ(wet(), passes > 0 ? "###...." : "###.###");
    }
}

}  // namespace
}  // namespace vemto
