#include "grid/column_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "grid/grid_fixture.h"

namespace vemto {
namespace {

using test::allocateGrid;
using test::GridSize;
using test::makeBlock;
using test::setDepth;

// A block of ci x cj columns drawn as rows of '#' (wet, 2 cells) and '.' (dry), the first string
// the row j = cj (north up); every grid point with depth 1 and 3 levels. All rules switched off.
struct Fixture {
    Model m;
    int ci = 0, cj = 0;

    explicit Fixture(const std::vector<std::string>& rows) {
        allocateGrid(m, GridSize{8, 8, 5});
        cj = static_cast<int>(rows.size());
        ci = static_cast<int>(rows[0].size());
        makeBlock(m, ci, cj);
        for (int i = 0; i <= ci + 1; ++i)
            for (int j = 0; j <= cj + 1; ++j) m.grid.GridNoLevels(i, j) = (i <= ci && j <= cj) ? 3 : 0;
        for (int j = 1; j <= cj; ++j)
            for (int i = 1; i <= ci; ++i)
                m.grid.GridNoCells(i, j) = rows[static_cast<std::size_t>(cj - j)][static_cast<std::size_t>(i - 1)] == '#' ? 2 : 0;
        m.par.SlideGapOption = 0;
        m.par.DryColumnOption = 0;
        m.par.MinDepths = {0.1, 0.4};
    }
    void run() { RemoveDryColumns(m, 1, ci, 1, cj); }
    std::vector<std::string> picture() const {
        std::vector<std::string> rows;
        for (int j = cj; j >= 1; --j) {
            std::string r;
            for (int i = 1; i <= ci; ++i) r += m.grid.GridNoCells(i, j) > 0 ? '#' : '.';
            rows.push_back(r);
        }
        return rows;
    }
    double depth(int i, int j) const { return m.grid.GridZ(i, j, m.par.NoGridLinesK) - m.grid.GridZ(i, j, 1); }
};

TEST(RemoveDryColumns, ColumnRemovalRules) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::function<void(Fixture&)> setup;
        std::vector<std::string> after;
    };
    auto defaults = [](Fixture& f) {
        f.m.par.SlideGapOption = 1;
        f.m.par.DryColumnOption = 1;
    };
    const Case cases[] = {
        {"defaults: a single wet column dries", {"....", ".#..", "...."}, defaults, {"....", "....", "...."}},
        {"defaults: a channel one column wide dries from its ends", {"####"}, defaults, {"...."}},
        {"defaults: a channel two columns wide stays", {"####", "####"}, defaults, {"####", "####"}},
        {"defaults: a column reached through one side only dries", {"##.", "###"}, defaults, {"##.", "##."}},
        {"dead end: sides whose corners have one level do not connect", {"##", "##"},
         [&](Fixture& f) {
             defaults(f);
             for (int j = 0; j <= 2; ++j) f.m.grid.GridNoLevels(1, j) = 1;
         },
         {"..", ".."}},
        {"island rule alone keeps a channel one column wide", {"####"},
         [](Fixture& f) { f.m.par.DryColumnOption = 1; }, {"####"}},
        {"island rule alone removes a single column", {"...", ".#.", "..."},
         [](Fixture& f) { f.m.par.DryColumnOption = 1; }, {"...", "...", "..."}},
        {"dry-sum rule: corner depths 1, 1, -2, 0.5 sum to 0.5", {"#"},
         [](Fixture& f) {
             f.m.par.GridAlgorithm = 111;
             setDepth(f.m, 0, 0, 1.0), setDepth(f.m, 1, 0, 1.0), setDepth(f.m, 1, 1, -2.0), setDepth(f.m, 0, 1, 0.5);
         },
         {"#"}},
        {"dry-sum rule: corner depths 1, -1, -0.5, 0.4 sum to -0.1", {"#"},
         [](Fixture& f) {
             f.m.par.GridAlgorithm = 113;
             setDepth(f.m, 0, 0, 1.0), setDepth(f.m, 1, 0, -1.0), setDepth(f.m, 1, 1, -0.5), setDepth(f.m, 0, 1, 0.4);
         },
         {"."}},
        {"mean-depth rule: mean 0.4 below the F 162 limit 0.5", {"#"},
         [](Fixture& f) {
             f.m.par.GridAlgorithm = 112;
             f.m.par.DryDepthLimit = 0.5;
             for (int i = 0; i <= 1; ++i)
                 for (int j = 0; j <= 1; ++j) setDepth(f.m, i, j, 0.4);
         },
         {"."}},
        {"mean-depth rule: mean 0.6 stays", {"#"},
         [](Fixture& f) {
             f.m.par.GridAlgorithm = 112;
             f.m.par.DryDepthLimit = 0.5;
             for (int i = 0; i <= 1; ++i)
                 for (int j = 0; j <= 1; ++j) setDepth(f.m, i, j, 0.6);
         },
         {"#"}},
        {"diagonal-dry rule: two opposite corners dry", {"#"},
         [](Fixture& f) {
             f.m.par.OptionF380 = 1;
             setDepth(f.m, 1, 1, -0.1), setDepth(f.m, 0, 0, -0.1);
         },
         {"."}},
        {"diagonal-dry rule: two corners of one side dry stay", {"#"},
         [](Fixture& f) {
             f.m.par.OptionF380 = 1;
             setDepth(f.m, 1, 1, -0.1), setDepth(f.m, 1, 0, -0.1);
         },
         {"#"}},
        {"shallow-side rule: a dry column beyond two one-level corners", {"##.", "##."},
         [](Fixture& f) {
             f.m.par.DryColumnOption = 5;
             // Column (2, 1): corners (2, 0), (2, 1), (1, 1) with one level, its east column dry.
             f.m.grid.GridNoLevels(2, 0) = f.m.grid.GridNoLevels(2, 1) = f.m.grid.GridNoLevels(1, 1) = 1;
         },
         {"##.", "#.."}},
        {"shallow-side rule: the same column with a wet east column stays", {"###", "###"},
         [](Fixture& f) {
             f.m.par.DryColumnOption = 5;
             f.m.grid.GridNoLevels(2, 0) = f.m.grid.GridNoLevels(2, 1) = f.m.grid.GridNoLevels(1, 1) = 1;
         },
         {"###", "###"}},
    };
    for (const Case& c : cases) {
        Fixture f(c.before);
        c.setup(f);
        f.run();
        EXPECT_EQ(f.picture(), c.after) << c.name;
    }
}

TEST(RemoveDryColumns, ChannelDeepening) {
    // Two wet columns (1, 1) and (1, 2) share the line with the end points (0, 1) and (1, 1);
    // the other corners are 0.8 deep. A = 0.1, B = 0.4.
    struct Case {
        int option;
        double d1, d2;
        int cellsOfFirst;  // cells of column (1, 1)
        int levelsOfFirstPoint;
        double e1, e2;  // depths of the two end points afterwards
    };
    const double s = (0.8 + 0.8 + 0.05 + 0.05) / 16;  // a column's corner sum over 16
    const Case cases[] = {
        {1, 0.05, 0.08, 2, 3, 0.08, 0.08},  // sum 0.13 below 1.6 A: both 0.8 A deep
        {1, 0.10, 0.08, 2, 3, 0.10, 0.08},  // sum 0.18: unchanged
        {4, 0.10, 0.20, 2, 3, 0.20, 0.20},  // below 4 A: both 2 A
        {7, 0.10, 0.20, 2, 3, 0.40, 0.40},  // below B: both B
        {6, 0.05, 0.05, 2, 3, s, s},        // the larger column sum
        {5, 0.05, 0.05, 1, 3, s, s},        // one-cell column with a dry column beyond: its sum
        {5, 0.05, 0.05, 2, 3, 0.1, 0.1},    // otherwise A
        {8, 0.05, 0.05, 2, 1, 0.05, 0.4},   // B, only at points with more than one level
        {0, 0.05, 0.05, 2, 3, 0.05, 0.05},  // no deepening
    };
    for (const Case& c : cases) {
        Fixture f({"#", "#"});
        f.m.par.GridArmOption = c.option;
        for (int j = 0; j <= 2; ++j) setDepth(f.m, 0, j, 0.8), setDepth(f.m, 1, j, 0.8);
        setDepth(f.m, 0, 1, c.d1);
        setDepth(f.m, 1, 1, c.d2);
        f.m.grid.GridNoCells(1, 1) = c.cellsOfFirst;
        f.m.grid.GridNoLevels(0, 1) = c.levelsOfFirstPoint;
        f.run();
        EXPECT_NEAR(f.depth(0, 1), c.e1, 1e-12) << "option " << c.option << " " << c.d1 << " " << c.d2;
        EXPECT_NEAR(f.depth(1, 1), c.e2, 1e-12) << "option " << c.option << " " << c.d1 << " " << c.d2;
        EXPECT_NEAR(f.depth(0, 0), 0.8, 1e-12);  // not an end point of the line
        EXPECT_DOUBLE_EQ(f.m.grid.GridZ(0, 1, f.m.par.NoGridLinesK), 0.0);  // the top level stays
    }

    // Lines between columns next to each other in i: end points (1, 0) and (1, 1).
    Fixture f({"##"});
    f.m.par.GridArmOption = 1;
    setDepth(f.m, 1, 0, 0.05);
    setDepth(f.m, 1, 1, 0.05);
    setDepth(f.m, 0, 1, 0.05);  // a corner, but not on the line between the columns
    f.run();
    EXPECT_NEAR(f.depth(1, 0), 0.08, 1e-12);
    EXPECT_NEAR(f.depth(1, 1), 0.08, 1e-12);
    EXPECT_NEAR(f.depth(0, 1), 0.05, 1e-12);
}

TEST(RemoveDryColumns, CornerDeepeningAndCornerCut) {
    {
        // Every corner of a wet column with more than one level goes B deep.
        Fixture f({"#"});
        f.m.par.GridArmOption2 = 1;
        f.m.grid.GridNoLevels(0, 0) = 1;
        for (int i = 0; i <= 1; ++i)
            for (int j = 0; j <= 1; ++j) setDepth(f.m, i, j, 0.1);
        f.run();
        EXPECT_NEAR(f.depth(0, 0), 0.1, 1e-12);
        EXPECT_NEAR(f.depth(1, 0), 0.4, 1e-12);
        EXPECT_NEAR(f.depth(1, 1), 0.4, 1e-12);
        EXPECT_NEAR(f.depth(0, 1), 0.4, 1e-12);
    }
    // Corner cut: a column whose neighbours on two sides are dry, with one corner between them of
    // more than two levels and the other three of fewer than three, keeps one cell and the corner
    // two levels.
    struct Corner {
        int i, j;
        const char* dry;  // the two dry sides between which it lies
    };
    const Corner corners[] = {{2, 2, "east and north"}, {1, 1, "west and south"}, {2, 1, "east and south"}, {1, 2, "west and north"}};
    for (const Corner& c : corners) {
        Fixture f({"...", ".#.", "..."});
        f.m.par.DryColumnRule = 1;
        for (int i = 0; i <= 3; ++i)
            for (int j = 0; j <= 3; ++j) f.m.grid.GridNoLevels(i, j) = 2;
        f.m.grid.GridNoLevels(c.i, c.j) = 4;
        f.run();
        EXPECT_EQ(f.m.grid.GridNoCells(2, 2), 1) << c.dry;
        EXPECT_EQ(f.m.grid.GridNoLevels(c.i, c.j), 2) << c.dry;
    }
    {
        // A second corner with three levels keeps the column as it is.
        Fixture f({"...", ".#.", "..."});
        f.m.par.DryColumnRule = 1;
        for (int i = 0; i <= 3; ++i)
            for (int j = 0; j <= 3; ++j) f.m.grid.GridNoLevels(i, j) = 2;
        f.m.grid.GridNoLevels(2, 2) = 4;
        f.m.grid.GridNoLevels(1, 1) = 3;
        f.run();
        EXPECT_EQ(f.m.grid.GridNoCells(2, 2), 2);
        EXPECT_EQ(f.m.grid.GridNoLevels(2, 2), 4);
    }
}

}  // namespace
}  // namespace vemto
