#include "views/map_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/model.h"
#include "views/palette.h"
#include "views/recording_canvas.h"
#include "views/view_state.h"

namespace vemto {
namespace {

// One shown block of 3 x 2 columns (i 1..3, j 1..2); the field holds `value(i, j)` at every grid
// point, and columns listed in `dry` hold no cell.
template <class F>
Array2<double> blockWithField(Model& m, F value, std::initializer_list<std::pair<int, int>> dry = {}) {
    Grid& g = m.grid;
    g.NoBlocks = 1;
    BlockRecord& r = g.Blocks[1];
    r.BlockIFirst = 1, r.BlockILast = 3, r.BlockJFirst = 1, r.BlockJLast = 2, r.BlockShow = 1;
    g.NoCells = 100;
    g.GridZ.allocate(0, 4, 0, 3, 0, 3);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 2; ++j) g.GridZ(i, j, 0) = 1;
    for (auto [i, j] : dry) g.GridZ(i, j, 0) = 0;
    Array2<double> field;
    field.allocate(0, 4, 0, 3);
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 3; ++j) field(i, j) = value(i, j);
    return field;
}

void expectLevels(const ContourSettings& cs, std::initializer_list<double> want) {
    ASSERT_EQ(cs.NoContourLevels, static_cast<int>(want.size()));
    int k = 0;
    for (double w : want) EXPECT_NEAR(cs.ContourValues[static_cast<std::size_t>(k++)], w, 1e-9 * (1 + std::fabs(w))) << k;
}

TEST(MapLevels, AutomaticLevelsAreSevenFractionsOfTheRangeOfWetColumns) {
    Model m;
    // 0 .. 10 over the columns; the grid points outside the block's columns and a dry column hold
    // values far outside that stay out of the range.
    Array2<double> f = blockWithField(m, [](int i, int j) { return (i == 0 || j == 0 || i == 4 || j == 3) ? 1e3 : 5.0 * (i - 1) * (j - 1) ; },
                                      {});
    f(3, 2) = 10;
    ContourSettings cs;
    setContourLevels(m, cs, f);
    expectLevels(cs, {0.5, 2, 3.5, 5, 6.5, 8, 9.5});

    // A dry column and a grid point no column reaches (NaN) stay out.
    m.grid.GridZ(3, 2, 0) = 0;
    f(3, 1) = std::numeric_limits<double>::quiet_NaN();
    setContourLevels(m, cs, f);
    expectLevels(cs, {0.25, 1, 1.75, 2.5, 3.25, 4, 4.75});

    // P 16 restricts the range to its grid points.
    m.par.PlotRange = {2, 2, 1, 2};
    setContourLevels(m, cs, f);
    expectLevels(cs, {0.25, 1, 1.75, 2.5, 3.25, 4, 4.75});
    m.par.PlotRange = {1, 1, 1, 2};
    setContourLevels(m, cs, f);
    expectLevels(cs, {0, 0, 0, 0, 0, 0, 0});
}

TEST(MapLevels, StartValuesOfTheRangeShowWhereNoValueReachesThem) {
    Model m;
    Array2<double> none = blockWithField(m, [](int, int) { return 1.0; }, {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}});
    ContourSettings cs;
    setContourLevels(m, cs, none);
    expectLevels(cs, {9e7, 6e7, 3e7, 0, -3e7, -6e7, -9e7});

    Model high;
    Array2<double> above = blockWithField(high, [](int i, int) { return 2e8 + i; });
    setContourLevels(high, cs, above);  // min stays at its start 1e8, max is the largest value
    EXPECT_DOUBLE_EQ(cs.ContourValues[0], 1e8 + 0.05 * (2e8 + 3 - 1e8));

    // A hidden block or a copy record adds nothing.
    Model hidden;
    Array2<double> f = blockWithField(hidden, [](int, int) { return 3.0; });
    hidden.grid.Blocks[1].BlockShow = 0;
    setContourLevels(hidden, cs, f);
    EXPECT_DOUBLE_EQ(cs.ContourValues[0], 9e7);
}

TEST(MapLevels, UserAndLogarithmicLevelsAndThePensOfTheLevels) {
    Model m;
    Array2<double> f = blockWithField(m, [](int, int) { return 1.0; });
    ContourSettings cs;
    cs.NoContourValues = 3;
    cs.ContourValues = {1, 2, 3, 44, 55, 66, 77};
    setContourLevels(m, cs, f);
    EXPECT_EQ(cs.NoContourLevels, 3);
    EXPECT_EQ(cs.ContourValues[3], 44);  // unchanged
    EXPECT_EQ(levelPen(cs, 0, 0, 1).colour, kNavy);
    EXPECT_EQ(levelPen(cs, 0, 1, 1).colour, kBlue);
    EXPECT_EQ(levelPen(cs, 0, 2, 1).colour, kCyan);
    for (int mode : {1, 2, 3}) EXPECT_EQ(levelPen(cs, mode, 2, 3), (Pen{PenStyle::Solid, 3, kBlack})) << mode;
    cs.NoContourValues = 8;
    setContourLevels(m, cs, f);
    EXPECT_EQ(levelPen(cs, 0, 0, 1).colour, kBlack);
    cs.NoContourValues = 50;  // more than the table holds
    setContourLevels(m, cs, f);
    EXPECT_EQ(cs.NoContourLevels, static_cast<int>(cs.ContourValues.size()));

    cs.NoContourValues = -1;
    cs.LogContours = 1;
    setContourLevels(m, cs, f);
    expectLevels(cs, {0.00101, 0.003, 0.01, 0.03, 0.1, 0.3, 1});
    EXPECT_EQ(cs.ContourValues[9], 30);
}

TEST(MapLevels, SquareClasses) {
    struct Case {
        double v, lo, hi;
        int want;  // -1: no class
    } cases[] = {
        {10, 0, 10, 6}, {0, 0, 10, 0}, {5, 0, 10, 3}, {-0.5, 0, 10, 0},  // truncation toward zero
        {-2, 0, 10, -1}, {11, 0, 10, -1}, {3, 3, 3, -1},                  // outside; constant block
        {std::numeric_limits<double>::quiet_NaN(), 0, 1, -1},
    };
    for (const Case& c : cases) {
        const auto k = squareClass(c.v, c.lo, c.hi);
        EXPECT_EQ(k.value_or(-1), c.want) << c.v << " in " << c.lo << ".." << c.hi;
    }
}

TEST(MapLevels, TheLegendHasSevenRowsWhateverTheLevelsInUse) {
    ContourSettings cs;
    cs.NoContourLevels = 3;
    for (int k = 0; k < 7; ++k) cs.ContourValues[static_cast<std::size_t>(k)] = k + 0.5;
    RecordingCanvas c(400, 300);
    drawLegend(c, cs, 2);
    const auto& l = c.lines();
    ASSERT_EQ(l.size(), 15u);
    EXPECT_EQ(l[0], "text 10 -240 0 0 0 \"Legend\"");
    EXPECT_EQ(l[1], "line 10 -210 50 -210 128 0 0 2 solid");
    EXPECT_EQ(l[2], "text 55 -217 128 0 0 \"6.500000\"");
    EXPECT_EQ(l[13], "line 10 -120 50 -120 0 0 128 2 solid");
    EXPECT_EQ(l[14], "text 55 -127 0 0 128 \"0.500000\"");
    EXPECT_EQ(c.textColor(), kNavy);
}

}  // namespace
}  // namespace vemto
