#include "grid/wet_region.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/channel_fixture.h"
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
