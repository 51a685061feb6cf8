/*
 * Tests for how grid point coordinates, bed levels, cell codes and level counts are set by the
 * depth rules. Each case starts from a fresh Model. It sets the parameters, builds a small block
 * of columns from a depth function and a set of wet columns, and runs one step:
 * SetPointCoordinates, ApplyDepthRuleColumns, ApplyDepthRulePoints, ApplyDepthRules or
 * LimitShallowCornerCells. Results are read back through the corner maps of each column's bottom
 * cell and compared with hand-worked positions. Level counts are written and read as rows of digit
 * strings.
 */
#include "grid/point_coordinates.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "grid/grid_fixture.h"

namespace vemto {
namespace {

using Wet = std::set<std::pair<int, int>>;

// One expected corner point: the column (i, j), the corner number passed to cornerMap, and the
// plan position and level that expectCorners compares within 1e-12.
struct Corner {
    int i, j, corner;  // column and corner of its bottom cell
    double x, y, z;
};

// One block of one-cell columns on a plan grid of spacing dx, dy; `depth` gives the water depth
// of each grid point (water level 0), `wet` the columns with cells (all when empty).
void buildColumns(Model& m, int ci, int cj, double dx, double dy,
                  const std::function<double(int, int)>& depth, const Wet& wet = {}, int cells = 1) {
    test::allocateGrid(m, {6, 6, 5, 1000, 2000, 2000});
    test::makeBlock(m, ci, cj, dx, dy);
    // The grid points run 0..ci and 0..cj, one line more than the columns, so the depth function
    // is called on both outer lines.
    for (int i = 0; i <= ci; ++i)
        for (int j = 0; j <= cj; ++j) test::setDepth(m, i, j, depth(i, j));
    // A column gets `cells` cells when `wet` is empty or contains it, and none otherwise.
    // ASSERT_TRUE in a void helper returns only from this helper, so the calling test goes on
    // after a failed build.
    ASSERT_TRUE(test::buildBlock(m, [&](int i, int j) { return wet.empty() || wet.count({i, j}) ? cells : 0; }));
}

// cornerMap gives, per cell, the point number of one corner; the const_cast lets this read-only
// helper call it with the model's grid.
int point(const Model& m, int i, int j, int corner) {
    return cornerMap(const_cast<Grid&>(m.grid), corner)[test::cellOf(m, i, j)];
}

// Each coordinate is checked on its own, and the case name, column and corner go into every
// failure message.
void expectCorners(const Model& m, const std::vector<Corner>& corners, const std::string& what) {
    for (const Corner& c : corners) {
        const int p = point(m, c.i, c.j, c.corner);
        EXPECT_NEAR(m.grid.Px[p], c.x, 1e-12) << what << ": column " << c.i << "," << c.j << " corner " << c.corner;
        EXPECT_NEAR(m.grid.Py[p], c.y, 1e-12) << what << ": column " << c.i << "," << c.j << " corner " << c.corner;
        EXPECT_NEAR(m.grid.Pz[p], c.z, 1e-12) << what << ": column " << c.i << "," << c.j << " corner " << c.corner;
    }
}

// Sets the rule number and the two minimum depths. With the defaults, rule 1 uses 0.1 as the
// threshold b, and rule 5 halves it to 0.05.
void minDepthRule(Model& m, int rule, double first = 0.1, double second = 0.2) {
    m.par.MinDepthRule = rule;
    m.par.MinDepths = {first, second};
}

// Water level is 0, so a grid point of depth d has its bed at z = -d. In the straight south shore
// case, depth rises linearly from 0 on line j = 0 to 1 on line j = 1. The dry corners then slide
// north to y = 0.1, where the depth equals b = 0.1, and take level 0. With an inner depth of 0.15,
// the same slide would reach 0.1 / 0.15 ≈ 0.667. The default cap stops it at 0.5, and
// LevelFactor89 = 0.8 lets it reach 0.667.
TEST(SetPointCoordinates, CornersSlideToTheThresholdDepth) {
    struct Case {
        const char* what;
        std::function<void(Model&)> options;
        double dx, dy;
        std::function<double(int, int)> depth;
        Wet wet;
        std::vector<Corner> expected;
    };
    // Builds a depth function that is 0 on the dry row j = 0 and `inner` on every other row.
    auto southShore = [](double inner) {
        return [inner](int, int j) { return j == 0 ? 0.0 : inner; };
    };
    const Case cases[] = {
        {"straight south shore", [](Model& m) { minDepthRule(m, 1); }, 1, 1, southShore(1.0), {},
         {{1, 1, 1, 0, 0.1, 0}, {1, 1, 2, 1, 0.1, 0}, {2, 1, 1, 1, 0.1, 0}, {2, 1, 5, 1, 0.1, 0},
          {3, 1, 2, 3, 0.1, 0}, {2, 1, 4, 1, 1, -1}}},
        {"slide capped by F 89", [](Model& m) { minDepthRule(m, 1); }, 1, 1, southShore(0.15), {},
         {{2, 1, 1, 1, 0.5, 0}, {2, 1, 5, 1, 0.5, 0}}},
        {"higher cap of F 89", [](Model& m) { minDepthRule(m, 1); m.par.LevelFactor89 = 0.8; }, 1, 1,
         southShore(0.15), {}, {{2, 1, 1, 1, 0.1 / 0.15, 0}}},
        {"threshold b from the second depth (F 102 = 3)", [](Model& m) { minDepthRule(m, 3, 0.1, 0.5); }, 1, 1,
         southShore(1.0), {}, {{2, 1, 1, 1, 0.5, 0}}},
        {"half the first depth (F 102 = 5)", [](Model& m) { minDepthRule(m, 5); }, 1, 1, southShore(1.0), {},
         {{2, 1, 1, 1, 0.05, 0}}},
        {"depth equal to b at the dry end: no slide", [](Model& m) { minDepthRule(m, 1); }, 1, 1,
         [](int, int j) { return j == 0 ? 0.1 : 1.0; }, {}, {{2, 1, 1, 1, 0, -0.1}, {1, 1, 1, 0, 0, -0.1}}},
        {"convex corner, equal edges: along the second edge", [](Model& m) { minDepthRule(m, 1); }, 1, 1,
         [](int i, int j) { return i == 0 && j == 0 ? 0.0 : 1.0; }, {}, {{1, 1, 1, 0, 0.1, 0}}},
        {"convex corner, shorter south edge", [](Model& m) { minDepthRule(m, 1); }, 1, 2,
         [](int i, int j) { return i == 0 && j == 0 ? 0.0 : 1.0; }, {}, {{1, 1, 1, 0.1, 0, 0}}},
        {"convex corner, shorter west edge", [](Model& m) { minDepthRule(m, 1); }, 2, 1,
         [](int i, int j) { return i == 0 && j == 0 ? 0.0 : 1.0; }, {}, {{1, 1, 1, 0, 0.1, 0}}},
        {"F 102 = 4 cuts a corner column to the mid-point, not at the block's corner",
         [](Model& m) { minDepthRule(m, 4); }, 1, 1, [](int, int) { return 1.0; }, {{1, 1}},
         {{1, 1, 1, 0, 0, -1}, {1, 1, 2, 0.5, 0.5, -1}, {1, 1, 3, 0.5, 0.5, -1}, {1, 1, 4, 0.5, 0.5, -1},
          {1, 1, 7, 0.5, 0.5, 0}}},
        {"side rule of F 159 = 6: a shallow side collapses onto its corner",
         [](Model& m) { minDepthRule(m, 1); m.par.GridArmOption2 = 6; }, 1, 1,
         [](int i, int j) { return i == 1 && j <= 1 ? 0.05 : 1.0; }, {},
         {{1, 1, 2, 1, 1, -0.05}, {2, 1, 1, 1, 1, -0.05}, {1, 1, 6, 1, 1, 0}}},
        {"the same grid without F 159 = 6", [](Model& m) { minDepthRule(m, 1); }, 1, 1,
         [](int i, int j) { return i == 1 && j <= 1 ? 0.05 : 1.0; }, {}, {{2, 1, 1, 1, 0, -0.05}}},
        {"bed raise of F 159 = 7 at a wet open corner",
         [](Model& m) { minDepthRule(m, 1); m.par.GridArmOption2 = 7; }, 1, 1,
         [](int i, int j) { return (i == 1 && j == 0) || (i == 0 && j == 1) ? 0.05 : 1.0; }, {},
         {{1, 1, 1, 0, 0, -0.05}}},
    };
    // Options are applied before buildColumns, so the rule parameters are already set when the
    // grid is built and when the coordinates are computed.
    for (const Case& c : cases) {
        Model m;
        c.options(m);
        buildColumns(m, 3, 3, c.dx, c.dy, c.depth, c.wet);
        SetPointCoordinates(m);
        expectCorners(m, c.expected, c.what);
    }
}

TEST(SetPointCoordinates, RuleTwoRaisesTheWaterLevelOfShallowGridPoints) {
    Model m;
    minDepthRule(m, 2);
    // A depth of -0.5 puts the bed 0.5 above water level, and only column (1, 1) has cells.
    buildColumns(m, 2, 2, 1, 1, [](int, int) { return -0.5; }, {{1, 1}});
    SetPointCoordinates(m);
    const Grid& g = m.grid;
    // Grid points (i - 1, j) of every column position: I lines 0..1, J lines 1..2.
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 2; ++j) {
            // Only the four grid points of the wet column are raised, to the bed 0.5 plus b = 0.1
            // = 0.6. All other points keep level 0.
            const bool raised = i <= 1 && j >= 1;
            EXPECT_DOUBLE_EQ(g.GridZ(i, j, 5), raised ? 0.6 : 0.0) << i << "," << j;
        }
}

// A single column (2, 2) of a 3 x 3 block with its four corner depths; the table gives the
// resulting bed levels of its corners, the plan position of the cut corner 1 and the cell code.
TEST(ApplyDepthRuleColumns, CornerDepthsGivePointLevelsAndCellCodes) {
    // Each array is indexed 1..4 by corner, and element 0 is unused.
    struct Case {
        const char* what;
        std::function<void(Model&)> options;
        std::array<double, 5> d;  // depths at corners 1..4
        int cells;
        std::array<double, 5> bed;  // resulting z of corners 1..4
        double x1, y1;              // resulting plan position of corner 1
        int code;
    };
    const double m17 = 6.0 / 3.5;  // mean outward depth of the F 235 = 17 row
    const Case cases[] = {
        {"corner 1 dry: takes corner 4 (equal distances)", [](Model&) {}, {0, -0.1, 0.05, 1, 0.05}, 1,
         {0, 0.1, -0.05, -1, -0.05}, 1, 2, 0},
        {"corner 1 wet: pulled toward corner 3", [](Model&) {}, {0, 0.2, 0.02, 1, 0.08}, 1,
         {0, -0.2, -0.02, -1, -0.08}, 1.55, 1.55, 0},
        {"corner 1 wet, larger factor", [](Model&) {}, {0, 0.2, 0.08, 1, 0.09}, 1,
         {0, -0.2, -0.08, -1, -0.09}, 1.28, 1.28, 0},
        {"F 245 method 1 for a wet corner", [](Model& m) { m.par.DepthRuleMethod = 1; }, {0, 0.2, 0.02, 1, 0.08}, 1,
         {0, -0.2, -0.02, -1, -0.08}, 1, 2, 0},
        {"not shallow enough: nothing", [](Model&) {}, {0, 0.2, 0.1, 1, 0.05}, 1, {0, -0.2, -0.1, -1, -0.05}, 1, 1, 0},
        {"F 235 = 1 marks the open corner", [](Model& m) { m.par.OptionF235 = 1; }, {0, 0.2, 0.02, 1, 0.08}, 1,
         {0, -0.2, -0.02, -1, -0.08}, 1.55, 1.55, 1},
        {"F 235 = 29, one cell: neither cut nor mark", [](Model& m) { m.par.OptionF235 = 29; },
         {0, 0.2, 0.02, 1, 0.08}, 1, {0, -0.2, -0.02, -1, -0.08}, 1, 1, 0},
        {"F 235 = 29, two cells: cut, no mark", [](Model& m) { m.par.OptionF235 = 29; }, {0, 0.2, 0.02, 1, 0.08}, 2,
         {0, -0.2, -0.02, -1, -0.08}, 1.55, 1.55, 0},
        {"F 235 = 14 lowers the beds of the marked cell", [](Model& m) { m.par.OptionF235 = 14; },
         {0, 0.2, 0.05, 0.15, 0.05}, 1, {0, -0.2, -0.1, -0.2, -0.1}, 1.55, 1.55, 1},
        {"F 235 = 15 lowers the opposite bed by the roughness", [](Model& m) { m.par.OptionF235 = 15; },
         {0, -0.1, 0.05, 0.15, 0.05}, 1, {0, 0, -0.05, -0.3, -0.05}, 1, 2, 1},
        {"F 235 = 16 lowers the deepest corner", [](Model& m) { m.par.OptionF235 = 16; },
         {0, 0.01, 0.02, 0.03, 0.04}, 1, {0, -0.01, -0.02, -0.03, -0.06}, 1.55, 1.55, 1},
        {"F 235 = 17 deepens a wet corner toward its outward points", [](Model& m) { m.par.OptionF235 = 17; },
         {0, -0.1, 0.05, 0.5, 0.05}, 1, {0, 0.1, -0.05, -0.5 + (0.5 - m17), -0.05}, 1, 2, 1},
        {"F 235 = 23 caps the bed opposite the cut corner", [](Model& m) { m.par.OptionF235 = 23; },
         {0, 0.2, 0.02, 0.15, 0.08}, 1, {0, -0.2, -0.02, -0.3, -0.08}, 1.55, 1.55, 1},
        {"F 391 = 2 sets the bed of an open deep corner", [](Model& m) { m.par.DryColumnRule = 2; },
         {0, 1, 0.05, 0.05, 0.05}, 1, {0, -0.1, -0.05, -0.05, -0.05}, 1.55, 1.55, 0},
    };
    for (const Case& c : cases) {
        Model m;
        minDepthRule(m, 1);
        c.options(m);
        // Corner k of column (2, 2) sits at grid point (gi[k], gj[k]): corners 1..4 are (1,1),
        // (2,1), (2,2), (1,2). Every other grid point gets depth 2.0.
        const int gi[5] = {0, 1, 2, 2, 1}, gj[5] = {0, 1, 1, 2, 2};
        buildColumns(m, 3, 3, 1, 1, [&](int i, int j) {
            for (int k = 1; k <= 4; ++k)
                if (i == gi[k] && j == gj[k]) return c.d[k];
            return 2.0;
        }, {{2, 2}}, c.cells);
        const int cell = test::cellOf(m, 2, 2);
        // Every case sets roughness 0.3 on the column's cell, and the F 235 = 15 row expects the
        // bed of its opposite corner at -0.3.
        m.grid.Croughness[cell] = 0.3;
        // For F 235 = 17, the three grid points outward of corner 3 at (2, 2) get three levels
        // each.
        if (m.par.OptionF235 == 17)
            for (auto [i, j] : {std::pair{3, 3}, {3, 2}, {2, 3}}) m.grid.GridNoLevels(i, j) = 3;
        ApplyDepthRuleColumns(m);
        std::vector<Corner> expected;
        // The expected corners start at each grid point's own plan position with the case's bed
        // level. Only corner 1, expected[0], is then moved to the case's cut position.
        for (int k = 1; k <= 4; ++k) expected.push_back({2, 2, k, m.grid.GridX(gi[k], gj[k]), m.grid.GridY(gi[k], gj[k]), c.bed[k]});
        expected[0].x = c.x1;
        expected[0].y = c.y1;
        expectCorners(m, expected, c.what);
        // The cell code is checked per case: 0 where no mark is expected, and 1 where an F 235
        // option marks the open corner.
        EXPECT_EQ(m.grid.Ctrekant[cell], c.code) << c.what;
    }
}

// This uses the depths of the "corner 1 wet" row with two cells and DepthRuleOption 1. Corner 1 is
// cut to 1.55 as in that row. At corner 1 the lower cell reaches from -0.1 up to 0, and the upper
// cell has zero height there.
TEST(ApplyDepthRuleColumns, CollapsedVerticalLineOfACutCorner) {
    Model m;
    minDepthRule(m, 1);
    m.par.DepthRuleOption = 1;
    const int gi[5] = {0, 1, 2, 2, 1}, gj[5] = {0, 1, 1, 2, 2};
    const double d[5] = {0, 0.2, 0.02, 1, 0.08};
    buildColumns(m, 3, 3, 1, 1, [&](int i, int j) {
        for (int k = 1; k <= 4; ++k)
            if (i == gi[k] && j == gj[k]) return d[k];
        return 2.0;
    }, {{2, 2}}, 2);
    ApplyDepthRuleColumns(m);
    const Grid& g = m.grid;
    // The third argument of cellOf picks the cell within the column; this test reads cell 1 as the
    // lower and cell 2 as the upper cell.
    const int low = test::cellOf(m, 2, 2, 1), high = test::cellOf(m, 2, 2, 2);
    EXPECT_DOUBLE_EQ(g.Pz[g.Cpoint1[low]], -0.1);  // at least the top minus b
    EXPECT_DOUBLE_EQ(g.Pz[g.Cpoint5[low]], 0.0);
    EXPECT_DOUBLE_EQ(g.Pz[g.Cpoint1[high]], 0.0);
    EXPECT_DOUBLE_EQ(g.Pz[g.Cpoint5[high]], 0.0);
    EXPECT_DOUBLE_EQ(g.Px[g.Cpoint5[high]], 1.55);
}

// Every grid point has depth 0.05, below b = 0.1, so every wet column has open corners. A lone
// column gets code 1, and neighbouring wet columns get paired codes that depend on their position
// in the group.
TEST(ApplyDepthRuleColumns, OpenCornerMarksArePairedIntoCellCodes) {
    struct Case {
        Wet wet;
        std::vector<std::pair<std::pair<int, int>, int>> codes;
    };
    const Case cases[] = {
        {{{1, 1}}, {{{1, 1}, 1}}},
        {{{1, 1}, {2, 1}}, {{{1, 1}, 5}, {{2, 1}, 6}}},
        {{{1, 1}, {1, 2}}, {{{1, 1}, 12}, {{1, 2}, 11}}},
        {{{1, 1}, {2, 1}, {1, 2}, {2, 2}}, {{{1, 1}, 13}, {{2, 1}, 14}, {{1, 2}, 24}, {{2, 2}, 3}}},
    };
    for (const Case& c : cases) {
        Model m;
        minDepthRule(m, 1);
        m.par.OptionF235 = 1;
        // Each case builds only the columns in its wet set, so the pairing sees exactly those
        // neighbours.
        buildColumns(m, 3, 3, 1, 1, [](int, int) { return 0.05; }, c.wet);
        ApplyDepthRuleColumns(m);
        for (const auto& [column, code] : c.codes)
            EXPECT_EQ(m.grid.Ctrekant[test::cellOf(m, column.first, column.second)], code)
                << c.wet.size() << " columns, column " << column.first << "," << column.second;
    }
}

// A 2 x 2 group of wet columns sits inside a 4 x 4 block, and a lone column (1, 1) sits on the
// block's outer lines. Each outer corner of the group moves inward in plan and keeps its bed at
// -1. The top corner 7 of (3, 3) follows the same plan position at level 0.
TEST(ApplyDepthRulePoints, InnerBoundaryColumnsMoveOneCornerToAWeightedMean) {
    Model m;
    minDepthRule(m, 1);
    buildColumns(m, 4, 4, 1, 1, [](int, int) { return 1.0; }, {{2, 2}, {3, 2}, {2, 3}, {3, 3}, {1, 1}});
    ApplyDepthRulePoints(m);
    expectCorners(m,
                  {{2, 2, 1, 1.4, 1.4, -1}, {3, 2, 2, 2.5, 1.4, -1}, {2, 3, 4, 1.4, 2.6, -1},
                   {3, 3, 3, 2.6, 2.6, -1}, {3, 3, 7, 2.6, 2.6, 0},
                   // a column on the block's outer lines keeps its corners
                   {1, 1, 1, 0, 0, -1}, {1, 1, 2, 1, 0, -1}, {1, 1, 3, 1, 1, -1}, {1, 1, 4, 0, 1, -1}},
                  "weighted corners");
}

TEST(AlignInflowPoints, InflowEdgePointsReturnToTheFirstGridLine) {
    Model m;
    // The block has 3 x 2 columns of two cells each, so the west edge of column (1, 1) has points
    // at both cell levels.
    buildColumns(m, 3, 2, 1, 1, [](int, int) { return 1.0; }, {}, 2);
    Grid& g = m.grid;
    // Shift the points of the west edge of column (1, 1).
    for (int q = 1; q <= 2; ++q) {
        const int c = test::cellOf(m, 1, 1, q);
        // Corners 1, 4, 5 and 8 are the west edge of each cell, at the bottom and the top.
        for (int p : {g.Cpoint1[c], g.Cpoint4[c], g.Cpoint5[c], g.Cpoint8[c]}) g.Px[p] = 0.3;
    }
    // Group 2 is given DgInflow = 0, and its x stays at 0.3 after AlignInflowPoints.
    DischargeGroup& outflow = m.bc.DischargeGroups[2];
    outflow.DgInflow = 0;
    outflow.DgNoPoints = 1;
    outflow.DgPointX = {0.0};
    outflow.DgPointY = {0.5};
    AlignInflowPoints(m);
    EXPECT_EQ(g.Px[g.Cpoint1[test::cellOf(m, 1, 1)]], 0.3);  // an outflow group is not aligned

    // Group 1's single point (0, 0.5) lies on the first grid line x = 0, next to the shifted edge.
    DischargeGroup& inflow = m.bc.DischargeGroups[1];
    inflow.DgNoPoints = 1;
    inflow.DgPointX = {0.0};
    inflow.DgPointY = {0.5};
    minDepthRule(m, 1);
    m.par.OptionF235 = 60;  // neither depth rule, only the alignment
    m.par.InflowPointAlign = 1;
    ApplyDepthRules(m);
    for (int q = 1; q <= 2; ++q) {
        const int c = test::cellOf(m, 1, 1, q);
        EXPECT_EQ(g.Px[g.Cpoint1[c]], 0.0);
        EXPECT_EQ(g.Py[g.Cpoint1[c]], 0.0);
        EXPECT_EQ(g.Px[g.Cpoint4[c]], 0.0);
        EXPECT_EQ(g.Py[g.Cpoint4[c]], 1.0);
        EXPECT_EQ(g.Px[g.Cpoint5[c]], 0.0);
        EXPECT_EQ(g.Px[g.Cpoint8[c]], 0.0);
    }
}

TEST(ApplyDepthRules, RunOnlyForDepthLawLayoutsWithARuleSet) {
    struct Case {
        int algorithm, rule;
        bool moves;
    };
    // Algorithms 11, 35 and 100 with rule 1 move the point; algorithms 14 and 5 do not, and
    // neither does rule 0.
    const Case cases[] = {{11, 1, true}, {11, 0, false}, {14, 1, false}, {35, 1, true}, {100, 1, true}, {5, 1, false}};
    for (const Case& c : cases) {
        Model m;
        minDepthRule(m, c.rule);
        m.par.GridAlgorithm = c.algorithm;
        buildColumns(m, 3, 3, 1, 1, [](int, int j) { return j == 0 ? 0.0 : 1.0; });
        ApplyDepthRules(m);
        const int p = point(m, 2, 1, 1);
        // A moving case gives the same slide as the straight south shore case: y = b = 0.1 with a
        // 1 m spacing.
        EXPECT_EQ(m.grid.Py[p], c.moves ? 0.1 : 0.0) << c.algorithm << " " << c.rule;
    }
}

// Level counts of the grid points 0..4 x 0..4 of a block of columns 1..4 x 1..4, written as rows
// y = 0..4 of digits x = 0..4.
using Levels = std::vector<std::string>;

// Row strings are indexed by y and their characters by x. Each digit character minus '0' is the
// count, so a count goes from 0 to 9.
void setLevels(Model& m, const Levels& l) {
    for (int y = 0; y <= 4; ++y)
        for (int x = 0; x <= 4; ++x) m.grid.GridNoLevels(x, y) = l[y][x] - '0';
}

// The inverse of setLevels, so a whole 5 x 5 plan is compared in one EXPECT_EQ.
Levels levels(const Model& m) {
    Levels l(5, std::string(5, '0'));
    for (int y = 0; y <= 4; ++y)
        for (int x = 0; x <= 4; ++x) l[y][x] = static_cast<char>('0' + m.grid.GridNoLevels(x, y));
    return l;
}

// In the first case, point (4, 3) has count 3 and only count-1 neighbours, so it drops to 1. The 2
// x 2 group of threes keeps its counts because its points are not isolated.
TEST(LimitShallowCornerCells, LevelCountsOfShallowAndIsolatedGridPoints) {
    struct Case {
        const char* what;
        std::function<void(Model&)> options;
        Levels before;
        std::vector<std::pair<std::pair<int, int>, double>> depths;  // others 1.0
        Levels after;
    };
    const Case cases[] = {
        {"all options off: only an isolated point", [](Model&) {},
         {"11111", "13311", "13311", "11113", "11111"}, {},
         {"11111", "13311", "13311", "11111", "11111"}},
        {"F 183 = 2 keeps isolated points", [](Model& m) { m.par.DumpOption = 2; },
         {"11111", "11111", "11411", "11111", "11111"}, {}, {"11111", "11111", "11411", "11111", "11111"}},
        {"isolated point with count 0 stays 0", [](Model&) {},
         {"11111", "11111", "11011", "11111", "11111"}, {}, {"11111", "11111", "11011", "11111", "11111"}},
        {"F 383 limits the other diagonal of a shallow diagonal", [](Model& m) { m.par.ShallowCornerLimit = 1; },
         {"11111", "14411", "14411", "11111", "11111"}, {{{1, 1}, 0.05}, {{2, 2}, 0.05}},
         {"11111", "14211", "12411", "11111", "11111"}},
        {"F 159 = 2: a vertical pair of ones between deeper points", [](Model& m) { m.par.GridArmOption = 2; },
         {"11111", "11111", "13131", "13131", "11111"}, {},
         {"11111", "11111", "13231", "13231", "11111"}},
        {"F 159 = 2: a horizontal pair", [](Model& m) { m.par.GridArmOption = 2; },
         {"11111", "13331", "13113", "13331", "11111"}, {},
         {"11111", "13331", "13223", "13331", "11111"}},
        {"F 159 = 3: opposite depths with a small sum", [](Model& m) { m.par.GridArmOption = 3; },
         {"11111", "13333", "13333", "13333", "11111"}, {{{2, 2}, 0.04}, {{3, 2}, -0.035}},
         {"11111", "13333", "13113", "13333", "11111"}},
        {"F 159 = 12: a pair of ones with ones before and after", [](Model& m) { m.par.GridArmOption = 12; },
         {"11111", "12221", "11111", "12221", "11111"}, {},
         {"11111", "12221", "11221", "12221", "11111"}},
        {"F 159 4th = 2: boundary lines take the inner counts", [](Model& m) { m.par.DryColumnOption = 2; },
         {"11111", "13333", "13333", "13333", "13333"}, {},
         {"13333", "33333", "33333", "33333", "33333"}},
        {"F 64 = 114: a column with a negative depth sum", [](Model& m) { m.par.GridAlgorithm = 114; },
         {"11111", "14441", "14441", "14441", "11111"}, {{{2, 2}, -3.5}},
         {"11111", "12221", "12221", "12221", "11111"}},
    };
    for (const Case& c : cases) {
        Model m;
        m.par.MinDepths = {0.1, 0.2};
        c.options(m);
        test::allocateGrid(m, {6, 6, 5, 100, 200, 200});
        test::makeBlock(m, 4, 4);
        // Only the listed points get a depth; per the table's comment, the others are 1.0.
        for (const auto& [p, depth] : c.depths) test::setDepth(m, p.first, p.second, depth);
        for (int x = 1; x <= 4; ++x)
            for (int y = 1; y <= 4; ++y) m.grid.GridNoCells(x, y) = 1;
        setLevels(m, c.before);
        // The column range 1..4 by 1..4 covers the whole block.
        LimitShallowCornerCells(m, 1, 4, 1, 4);
        EXPECT_EQ(levels(m), c.after) << c.what;
    }
}

// The raised pair is that of the "F 159 = 2: a horizontal pair" case. Point (2, 2) has depth 0.05,
// below b = 0.1, and point (3, 2) has depth 0.5.
TEST(LimitShallowCornerCells, RaisedPairsGetTheirBedsBelowTheTop) {
    Model m;
    m.par.MinDepths = {0.1, 0.2};
    m.par.GridArmOption = 2;
    test::allocateGrid(m, {6, 6, 5, 100, 200, 200});
    test::makeBlock(m, 4, 4);
    test::setDepth(m, 2, 2, 0.05);
    test::setDepth(m, 3, 2, 0.5);
    setLevels(m, {"11111", "13331", "13113", "13331", "11111"});
    LimitShallowCornerCells(m, 1, 4, 1, 4);
    // The shallow point's bed drops to b below level 0, minus 1e-6, while the deeper point keeps
    // its bed at -0.5.
    EXPECT_DOUBLE_EQ(m.grid.GridZ(2, 2, 1), -0.1 - 1e-6);
    EXPECT_DOUBLE_EQ(m.grid.GridZ(3, 2, 1), -0.5);
}

}  // namespace
}  // namespace vemto
