#include "grid/column_layouts.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "grid/build_fixture.h"
#include "grid/grid_build.h"

namespace vemto {
namespace {

using test::BuildCase;

void expectHeights(const std::vector<double>& got, const std::vector<double>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t n = 0; n < want.size(); ++n) EXPECT_NEAR(got[n], want[n], 1e-9) << what << ", face " << n;
}

// The grid algorithms of F 64 that count levels from the depth, one of each family.
const int kDepthLaws[] = {11, 2, 3, 4, 5, 6, 7, 10, 12};

TEST(DepthLawLayouts, LevelCountOfAGridPoint) {
    // nk 7; F 94 0.05 0.2; F 86 0.001; F 87 0.5; the largest depth 10, scanned and fixed by F 209.
    // The grid point (0, 0) has the depth under test, (3, 1) has 10, the others 5.
    struct Case {
        double depth;
        std::vector<int> levels;  // per layout of kDepthLaws
    };
    const Case cases[] = {
        // 5 x (10 / (10 + 1e-10))^0.5 lies just below 5 where the depth is scaled by the largest
        // depth plus 1e-10 (11, 2); the others divide by the scanned depth itself.
        {10.0, {6, 6, 7, 7, 7, 7, 7, 7, 7}},
        // 5 x 0.2^0.5 = 2.24 with F 87; 5 x 0.2^0.6 = 1.90 in layouts 5 and 6 (at least 3 in 6).
        {2.0, {4, 4, 4, 4, 3, 3, 4, 4, 4}},
        // Below the second F 94 depth: 2 levels; layouts 6 and 10 count from F 86 instead.
        {0.1, {2, 2, 2, 2, 2, 3, 2, 2, 2}},
        {0.03, {1, 1, 1, 1, 1, 3, 1, 2, 1}},
        {0.0005, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {-1.0, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases)
        for (std::size_t n = 0; n < std::size(kDepthLaws); ++n) {
            BuildCase b(3, 1);
            b.depthEverywhere(5.0);
            b.depth(3, 1, 10.0);
            b.depth(0, 0, c.depth);
            b.m.par.CellCountExponent = 0.5;
            ASSERT_EQ(b.build(kDepthLaws[n]), 1);
            EXPECT_EQ(b.levels(0, 0), c.levels[n]) << "F 64 " << kDepthLaws[n] << ", depth " << c.depth;
        }
}

TEST(DepthLawLayouts, CellCountsAlignmentAndCellBuilder) {
    // A block of 2 x 2 columns, 2 deep everywhere, nk 7, the largest depth fixed at 10: layouts
    // that scale by it (11, 2) get 3 levels (5 x 0.2^0.6 = 1.9), those that scale by the scanned
    // depth 2 get 7.
    struct Case {
        int algorithm;
        int n;            // cells per column
        int lowestLevel;  // level of a column's lowest cell
        int builder;      // 0 AddCell, 1 ShareNeighbourPoints, 2 the same with the F 64 = 2 rules
    };
    const Case cases[] = {
        {11, 2, 6, 0}, {2, 2, 6, 2},  {3, 6, 1, 0},  {4, 6, 1, 0},  {5, 6, 2, 0},  {6, 6, 2, 0},  {7, 6, 2, 1},
        {10, 6, 2, 0}, {12, 6, 2, 0}, {38, 2, 6, 0}, {32, 2, 6, 1}, {33, 6, 1, 0}, {35, 6, 2, 0}, {36, 6, 2, 0},
        {37, 6, 2, 1}, {8, 2, 6, 0},  {13, 2, 6, 0}, {100, 2, 6, 0}, {500, 2, 6, 0},
    };
    // Point numbers of corners 2 and 5 of the first cell: AddCell makes the south side's points
    // in the order of corners 1, 2, 5, 6; ShareNeighbourPoints 1, 5, 6, 2; with F 64 = 2 the
    // lowest cell makes its bottom first (corners 1, 2, 3, 4).
    const int corner2[3] = {2, 4, 2}, corner5[3] = {3, 2, 5};
    for (const Case& c : cases) {
        BuildCase b(2, 2);
        b.depthEverywhere(2.0);
        ASSERT_EQ(b.build(c.algorithm), 1) << c.algorithm;
        const Grid& g = b.m.grid;
        const int n = c.n;
        EXPECT_EQ(g.NoCells, 4 * n) << c.algorithm;
        EXPECT_EQ(g.NoSurfaces, 16 * n + 4) << c.algorithm;  // 6n + 6n sides, 4(n + 1) levels
        EXPECT_EQ(g.NoPoints, 9 * (n + 1)) << c.algorithm;
        for (int j = 1; j <= 2; ++j)
            for (int i = 1; i <= 2; ++i) {
                EXPECT_EQ(b.cells(i, j), n) << c.algorithm;
                const int lowest = static_cast<int>(g.GridZ(i, j, 0));
                for (int q = 1; q <= n; ++q)
                    EXPECT_EQ(g.GridCellIndex(i, j, c.lowestLevel + q - 1), lowest + q - 1) << c.algorithm;
                EXPECT_EQ(g.GridCellIndex(i, j, c.lowestLevel - 1), 0) << c.algorithm;
            }
        // Columns numbered j outer, i inner; each column's cells consecutive from the bottom.
        EXPECT_EQ(g.GridZ(1, 1, 0), 1);
        EXPECT_EQ(g.GridZ(2, 1, 0), n + 1);
        EXPECT_EQ(g.GridZ(1, 2, 0), 2 * n + 1);
        EXPECT_EQ(g.Cpoint2[1], corner2[c.builder]) << c.algorithm;
        EXPECT_EQ(g.Cpoint5[1], corner5[c.builder]) << c.algorithm;
        EXPECT_EQ(b.gridCheckReport(), "") << c.algorithm;
        EXPECT_EQ(g.Blocks[1].BlockFirstCell, 1);
        EXPECT_EQ(g.Blocks[1].BlockLastCell, 4 * n);
        EXPECT_EQ(g.Blocks[1].BlockLastSurface, g.NoSurfaces);
        EXPECT_EQ(g.Blocks[1].BlockLastPoint, g.NoPoints);
    }
}

TEST(DepthLawLayouts, CornerHeightsAtAShallowCorner) {
    // Block of 3 x 1 columns, nk 7: column (1, 1) has its corner 1 (grid point (0, 0)) 0.1 deep
    // (2 levels; 3 in layout 6), its other corners 5 deep (5 levels); (3, 1) is 10 deep.
    struct Case {
        int algorithm;
        std::vector<double> corner1;  // lowest face, then the upper faces from the bottom
        std::vector<double> corner3;
    };
    const std::vector<double> deep = {-5, -3.75, -2.5, -1.25, 0};
    const Case cases[] = {
        // The lowest face on the bed at every corner, the others at least an interval above it.
        {11, {-0.1, 0, 0, 0, 0}, deep},
        // Steep cut: D 5, smallest depth 0.1, shorter side 1: 4 - min(3, int(5 x 3.9 / 5)) = 1.
        {2, {-0.1, 0}, {-1.25, 0}},
        {3, {-0.1, 0, 0, 0, 0}, deep},
        {4, {-0.1, 0, 0, 0, 0}, deep},
        // No cap: every face below the water surface reaches the bed of the shallow corner.
        {5, {-0.1, -0.1, -0.1, -0.1, 0}, deep},
        {6, {-0.1, -0.05, -0.05, -0.05, 0}, deep},
        // The shallow corner is a steep one (slope 4.9 to its neighbours): its levels go on
        // below the bed with the same spacing.
        {7, {-0.4, -0.3, -0.2, -0.1, 0}, deep},
        {10, {-0.1, 0, 0, 0, 0}, deep},
        {12, {-0.1, 0, 0, 0, 0}, deep},
    };
    for (const Case& c : cases) {
        BuildCase b(3, 1);
        b.depthEverywhere(5.0);
        b.depth(3, 1, 10.0);
        b.depth(0, 0, 0.1);
        ASSERT_EQ(b.build(c.algorithm), 1);
        expectHeights(b.cornerHeights(1, 1, 1), c.corner1, "F 64 " + std::to_string(c.algorithm) + " corner 1");
        expectHeights(b.cornerHeights(1, 1, 3), c.corner3, "F 64 " + std::to_string(c.algorithm) + " corner 3");
    }
}

TEST(DepthLawLayouts, DefaultLayoutEdgeCases) {
    {
        // nk 20, all corners at the largest depth 10: 18 x (10 / (10 + 1e-10))^0.6 lies just
        // below 18, so 19 levels and 18 cells, the faces equally spaced from surface to bed.
        BuildCase b(2, 2, 20, test::GridSize{8, 8, 20, 4000, 8000, 8000});
        b.m.par.FixedMaxDepth = -1.0;
        b.depthEverywhere(10.0);
        ASSERT_EQ(b.build(11), 1);
        EXPECT_EQ(b.levels(1, 1), 19);
        EXPECT_EQ(b.cells(1, 1), 18);
        std::vector<double> want;
        for (int m = 18; m >= 0; --m) want.push_back(-10.0 * m / 18.0);
        expectHeights(b.cornerHeights(1, 1, 3), want, "18 cells");
    }
    {
        // Every corner shallower than the first F 94 depth: one level each and no cells.
        BuildCase b(2, 2);
        b.depthEverywhere(0.04);
        ASSERT_EQ(b.build(11), 1);
        EXPECT_EQ(b.levels(1, 1), 1);
        EXPECT_EQ(b.m.grid.NoCells, 0);
        EXPECT_EQ(b.m.grid.Blocks[1].BlockFirstCell, b.m.grid.Blocks[1].BlockLastCell + 1);
    }
    {
        // F 64 13: a column without cells in the previous grid stays dry while its mean depth is
        // below F 162; a column that had cells keeps them.
        BuildCase b(2, 2);
        b.m.par.DryDepthLimit = 1.0;
        b.depthEverywhere(2.0);
        for (int i = 0; i <= 1; ++i)
            for (int j = 0; j <= 1; ++j) b.depth(i, j, 0.5);  // column (1, 1): mean 0.5
        ASSERT_EQ(b.build(13), 1);
        EXPECT_EQ(b.cells(1, 1), 0);
        EXPECT_GT(b.cells(2, 2), 0);
        b.depthEverywhere(0.8);  // every column now has a mean of 0.8
        ASSERT_EQ(b.build(13), 1);
        EXPECT_EQ(b.cells(1, 1), 0);
        EXPECT_GT(b.cells(2, 2), 0);
        EXPECT_EQ(b.m.grid.GridBedCellOld(1, 1), 0);
        EXPECT_GT(b.m.grid.GridBedCellOld(2, 2), 0);
    }
    {
        // Blocked out by G 13, or left out by the grid file: no cells.
        BuildCase b(3, 3);
        b.depthEverywhere(2.0);
        b.m.par.NoOutBlocks = 1;
        b.m.par.OutBlocks[1] = OutBlock{0, 2, 3, 1, 1, 1, 7};
        b.m.grid.GridOutflag(1, 3) = 1;
        ASSERT_EQ(b.build(11), 1);
        EXPECT_EQ(b.cells(2, 1), 0);
        EXPECT_EQ(b.cells(3, 1), 0);
        EXPECT_EQ(b.cells(1, 3), 0);
        EXPECT_EQ(b.cells(1, 1), 2);
        EXPECT_EQ(b.cells(2, 2), 2);
    }
    {
        // F 64 20 selects no layout: no cells, and the build still ends well.
        BuildCase b(2, 2);
        b.depthEverywhere(2.0);
        ASSERT_EQ(b.build(20), 1);
        EXPECT_EQ(b.m.grid.NoCells, 0);
        EXPECT_EQ(b.m.grid.Blocks[1].BlockFirstCell, 1);
        EXPECT_EQ(b.m.grid.Blocks[1].BlockLastCell, 0);
    }
}

TEST(DepthLawLayouts, NeighboursOfColumnsOfDifferentHeights) {
    // Column A = (1, 1) with its west corners 5 deep and B = (2, 1) with all corners 1 deep:
    // A has 4 cells and B 2 in the default layout (largest depth 10); 6 and 2 in the others
    // (scanned depth 5).
    struct Case {
        int algorithm;
        std::vector<int> eastOfA;  // east neighbours of A's cells from the bottom
        std::vector<int> westOfB;
    };
    const Case cases[] = {
        // Count matching: the lowest cells meet; above them the cells at the same level, except
        // those at the level of B's lowest cell.
        {11, {5, 0, 0, 6}, {1, 4}},
        // Cells at the same level (A at levels 2..7, B at 6..7).
        {5, {0, 0, 0, 0, 7, 8}, {5, 6}},
        // From the bed up: the same level (A at 1..6, B at 1..2).
        {3, {7, 8, 0, 0, 0, 0}, {1, 2}},
        // Layout 4: the top cells are joined; A's other cells as high as B or higher get none.
        {4, {7, 0, 0, 0, 0, 8}, {1, 6}},
    };
    for (const Case& c : cases) {
        BuildCase b(2, 1);
        b.depthEverywhere(1.0);
        b.depth(0, 0, 5.0);
        b.depth(0, 1, 5.0);
        if (c.algorithm != 11) b.m.par.FixedMaxDepth = -1.0;
        ASSERT_EQ(b.build(c.algorithm), 1);
        std::vector<int> east, west;
        for (int cell : b.column(1, 1)) east.push_back(b.m.grid.Ccelle[cell]);
        for (int cell : b.column(2, 1)) west.push_back(b.m.grid.Ccellw[cell]);
        EXPECT_EQ(east, c.eastOfA) << c.algorithm;
        EXPECT_EQ(west, c.westOfB) << c.algorithm;
    }
}

TEST(DepthLawLayouts, CutSidesOfShallowGridLines) {
    // Two columns next to each other; the grid line between them lies at the depth under test,
    // the outer corners are 5 deep. F 159's second value cuts the side when both points of the
    // line are shallower than the first F 94 depth (9), 0 (10) or the second F 94 depth (13).
    struct Case {
        int cut;
        double lineDepth;
        bool joined;
    };
    const Case cases[] = {
        {0, -0.1, true}, {10, -0.1, false}, {10, 0.1, true},  {9, 0.04, false},
        {9, 0.1, true},  {13, 0.1, false},  {13, 0.3, true},
    };
    for (const Case& c : cases) {
        BuildCase b(2, 1);
        b.depthEverywhere(5.0);
        b.depth(1, 0, c.lineDepth);
        b.depth(1, 1, c.lineDepth);
        b.m.par.GridArmOption = c.cut;
        ASSERT_EQ(b.build(11), 1);
        const Grid& g = b.m.grid;
        const int a = b.column(1, 1).back(), e = b.column(2, 1).back();
        EXPECT_EQ(g.Ccelle[a], c.joined ? e : 0) << c.cut << " " << c.lineDepth;
        EXPECT_EQ(g.Ccellw[e], c.joined ? a : 0) << c.cut << " " << c.lineDepth;
        // A cut side gets a surface of its own on each side.
        EXPECT_EQ(g.Csurfe[a] == g.Csurfw[e], c.joined) << c.cut << " " << c.lineDepth;
        EXPECT_EQ(b.gridCheckReport(), "");
    }
}

TEST(DepthLawLayouts, BedVariantsOfTheDefaultLayout) {
    {
        // Fifth F 159 value 2: the bed used is at least F 387 below the water level; F 387 takes
        // the first F 94 depth when it is not given.
        BuildCase b(2, 1);
        b.depthEverywhere(5.0);
        b.depth(0, 0, 0.03);
        b.m.par.GridArmOption2 = 2;
        ASSERT_EQ(b.build(11), 1);
        EXPECT_DOUBLE_EQ(b.m.par.ParamF387, 0.05);
        EXPECT_NEAR(b.cornerHeights(1, 1, 1).front(), -0.05, 1e-12);
    }
    {
        // Fifth value 3: a grid point above a bed slope steeper than 0.37 is marked, and the bed
        // used there is at least the second F 94 depth below the water level.
        for (int variant : {0, 3}) {
            BuildCase b(2, 2);
            b.depthEverywhere(5.0);
            b.depth(1, 1, 0.1);
            b.m.par.GridArmOption2 = variant;
            ASSERT_EQ(b.build(11), 1);
            EXPECT_EQ(b.m.grid.GridSteep(1, 1), variant == 3 ? 1 : 0);
            EXPECT_NEAR(b.cornerHeights(1, 1, 3).front(), variant == 3 ? -0.2 : -0.1, 1e-12) << variant;
        }
    }
    {
        // Fifth value 4, a twisted bed: corners 1 and 3 lie 0.6 above the plane through the lowest
        // corner 4 (3.2 deep) across the diagonals; with 5 levels over a depth of 2 that is one
        // interval, so the lowest face at those corners goes down by 2 / 5.
        for (int variant : {0, 4}) {
            BuildCase b(1, 1);
            b.m.par.FixedMaxDepth = -1.0;
            b.depth(0, 0, 2.0);
            b.depth(1, 0, 2.0);
            b.depth(1, 1, 2.0);
            b.depth(0, 1, 3.2);
            b.m.par.GridArmOption2 = variant;
            ASSERT_EQ(b.build(11), 1);
            EXPECT_EQ(b.m.grid.GridSteep(1, 1), variant == 4 ? 1 : 0);
            const double low = variant == 4 ? -2.4 : -2.0;
            expectHeights(b.cornerHeights(1, 1, 1), {low, -1.5, -1.5, -1.0, -0.5, 0}, "tilt corner 1");
            expectHeights(b.cornerHeights(1, 1, 3), {low, -1.5, -1.5, -1.0, -0.5, 0}, "tilt corner 3");
            expectHeights(b.cornerHeights(1, 1, 2), {-2.0, -1.5, -1.5, -1.0, -0.5, 0}, "tilt corner 2");
        }
    }
}

TEST(DepthLawLayouts, NeighboursOfATiltedColumn) {
    // Column A (1, 1) has the twisted bed of the test above (mark 1, 5 cells: 1..5); B (2, 1) is
    // flat, 2 deep (mark 0, 4 cells: 6..9). A is built first, when B's mark is still 0: its
    // lowest cell, which lies below its mark, gets no east neighbour; its cell above the mark
    // takes B's lowest cell. B then joins its lowest cell to A's cell above A's mark.
    BuildCase b(2, 1);
    b.m.par.FixedMaxDepth = -1.0;
    b.depthEverywhere(2.0);
    b.depth(0, 1, 3.2);
    b.m.par.GridArmOption2 = 4;
    ASSERT_EQ(b.build(11), 1);
    const Grid& g = b.m.grid;
    EXPECT_EQ(g.GridSteep(1, 1), 1);
    EXPECT_EQ(g.GridSteep(2, 1), 0);
    std::vector<int> east, west;
    for (int cell : b.column(1, 1)) east.push_back(g.Ccelle[cell]);
    for (int cell : b.column(2, 1)) west.push_back(g.Ccellw[cell]);
    EXPECT_EQ(east, (std::vector<int>{0, 6, 7, 8, 9}));
    EXPECT_EQ(west, (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(b.gridCheckReport(), "");
}

TEST(DepthLawLayouts, BoxBlocks) {
    // Block 1 is a box of 3 cells per column between levels -1 and 1; the grid points are 2 deep.
    struct Case {
        int algorithm;
        int cells;         // per column
        bool boxLevels;    // the columns' own grid points take the box levels
        std::vector<double> corner3;  // heights at corner 3 of column (1, 1)
    };
    const Case cases[] = {
        {11, 0, false, {}}, {5, 0, false, {}}, {6, 0, false, {}}, {10, 0, false, {}}, {12, 0, false, {}},
        // No level counts: the box divided evenly.
        {2, 3, true, {-1, -1.0 / 3, 1.0 / 3, 1}},
        {32, 3, true, {-1, -1.0 / 3, 1.0 / 3, 1}},
        // Level counts of the depth (7 levels), then 3 cells with the box levels.
        {7, 3, true, {0, 1.0 / 3, 2.0 / 3, 1}},
        // The box values are not used.
        {3, 6, false, {-2, -2.0 * 5 / 6, -2.0 * 4 / 6, -1, -2.0 * 2 / 6, -2.0 / 6, 0}},
    };
    for (const Case& c : cases) {
        BuildCase b(2, 2);
        b.depthEverywhere(2.0);
        BlockRecord& r = b.m.grid.Blocks[1];
        r.BlockKFirst = 2;
        r.BlockKLast = 3;
        r.BlockBoxTop = 1.0;
        r.BlockBoxDepth = 2.0;
        b.m.par.FixedMaxDepth = -1.0;
        ASSERT_EQ(b.build(c.algorithm), 1) << c.algorithm;
        EXPECT_EQ(b.m.grid.NoCells, 4 * c.cells) << c.algorithm;
        EXPECT_DOUBLE_EQ(b.m.grid.GridZ(1, 1, b.m.par.NoGridLinesK), c.boxLevels ? 1.0 : 0.0) << c.algorithm;
        EXPECT_DOUBLE_EQ(b.m.grid.GridZ(1, 1, 1), c.boxLevels ? -1.0 : -2.0) << c.algorithm;
        if (c.cells > 0) expectHeights(b.cornerHeights(1, 1, 3), c.corner3, "box F 64 " + std::to_string(c.algorithm));
    }
}

TEST(DepthLawLayouts, LevelAdjustmentOfLayoutThree) {
    // 2 x 2 columns with the middle grid line i = 1 shallow: with F 231 = 1 the deeper end of
    // the line shared by columns (1, 1) and (2, 1) takes the smaller cell count of the two.
    for (int option : {0, 1}) {
        BuildCase b(2, 2);
        b.m.par.FixedMaxDepth = -1.0;
        b.depthEverywhere(5.0);
        b.depth(1, 0, 0.1);
        b.depth(1, 1, 0.15);
        b.depth(1, 2, 0.1);
        b.m.par.OptionF231 = option;
        ASSERT_EQ(b.build(3), 1);
        EXPECT_EQ(b.levels(1, 0), 2);
        EXPECT_EQ(b.levels(1, 1), option == 1 ? 6 : 2);
        EXPECT_EQ(b.cells(1, 1), 6);
    }
}

TEST(DepthLawLayouts, ShorelineCornersOfLayoutTen) {
    struct Case {
        const char* name;
        int ci;
        double dx;
        std::vector<std::array<double, 3>> depths;  // i, j, depth (the rest 1 deep)
        int column;                                 // i of the column looked at (j = 1)
        int corner;
        double x, y;  // where the corner's lower and upper point of the lowest cell lie
    };
    const double f = 0.1 / 1.1;  // the fraction d_dry / (d_dry - d_wet)
    const Case cases[] = {
        {"one adjacent corner wet", 1, 1.0, {{0, 0, -0.1}, {0, 1, -0.1}}, 1, 1, f, 0.0},
        {"both adjacent corners wet: stays", 1, 1.0, {{0, 0, -0.1}}, 1, 1, 0.0, 0.0},
        {"both adjacent corners dry: onto the nearer", 1, 2.0, {{0, 0, -0.1}, {1, 0, -0.1}, {0, 1, -0.1}}, 1, 1, 0.0, 1.0},
        {"along the side with a neighbour", 2, 1.0, {{1, 0, -0.1}}, 1, 2, 1.0, f},
        {"the same corner seen from the next column", 2, 1.0, {{1, 0, -0.1}}, 2, 1, 1.0, f},
    };
    for (const Case& c : cases) {
        BuildCase b(c.ci, 1);
        b.m.par.FixedMaxDepth = -1.0;
        for (int i = 0; i <= c.ci; ++i)
            for (int j = 0; j <= 1; ++j) b.m.grid.GridX(i, j) = i * c.dx;
        for (const auto& d : c.depths) b.depth(static_cast<int>(d[0]), static_cast<int>(d[1]), d[2]);
        ASSERT_EQ(b.build(10), 1);
        Grid& g = b.m.grid;
        const int lowest = b.column(c.column, 1).front();
        for (int corner : {c.corner, c.corner + 4}) {
            const int p = cornerMap(g, corner)[lowest];
            EXPECT_NEAR(g.Px[p], c.x, 1e-12) << c.name;
            EXPECT_NEAR(g.Py[p], c.y, 1e-12) << c.name;
        }
        // The cells above keep the grid point.
        const int second = b.column(c.column, 1)[1];
        const int upper = cornerMap(g, c.corner + 4)[second];
        const int gi = c.column + (c.corner == 1 || c.corner == 4 ? -1 : 0);
        const int gj = 1 + (c.corner == 1 || c.corner == 2 ? -1 : 0);
        EXPECT_DOUBLE_EQ(g.Px[upper], g.GridX(gi, gj)) << c.name;
    }
}

TEST(DepthLawLayouts, ReversedNumberingOfF165) {
    BuildCase b(2, 2);
    b.depthEverywhere(2.0);
    b.m.par.OptionF165 = 1;
    ASSERT_EQ(b.build(11), 1);
    const Grid& g = b.m.grid;
    // Rows numbered from the last j line down; cells built from the first up.
    EXPECT_EQ(g.GridZ(1, 2, 0), 1);
    EXPECT_EQ(g.GridZ(2, 2, 0), 3);
    EXPECT_EQ(g.GridZ(1, 1, 0), 5);
    EXPECT_EQ(g.GridZ(2, 1, 0), 7);
    EXPECT_EQ(g.NoCells, 8);
    EXPECT_EQ(g.Ccelln[5], 1);
    EXPECT_EQ(g.Ccells[1], 5);
    EXPECT_EQ(b.gridCheckReport(), "");
}

TEST(DepthLawLayouts, NestedBlockWaterLevels) {
    for (int option : {1, 2}) {
        BuildCase b(2, 2);
        b.depthEverywhere(2.0);
        b.m.grid.Blocks[1].BlockNestLevel = 1;
        b.m.par.NestLevelOption = option;
        b.m.par.NestLevelParam = 0.5;
        ASSERT_EQ(b.build(11), 1);
        const int nk = b.m.par.NoGridLinesK;
        // Every grid point of the block but (0, 0), whose levels the build always clears.
        for (int i = 0; i <= 2; ++i)
            for (int j = 0; j <= 2; ++j) {
                if (i == 0 && j == 0) continue;
                EXPECT_DOUBLE_EQ(b.m.grid.GridZ(i, j, nk), option == 1 ? 0.5 : 0.0);
                EXPECT_DOUBLE_EQ(b.m.grid.GridZ(i, j, 1), option == 1 ? -2.0 : 0.5);
            }
    }
}

}  // namespace
}  // namespace vemto
