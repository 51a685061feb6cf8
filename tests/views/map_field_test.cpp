#include "views/map_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/model.h"
#include "views/map_levels.h"
#include "views/view_state.h"

namespace vemto {
namespace {

// A block of three columns i = 1..3 at j = 1: one-cell columns of cells 1 and 2, column 3 dry.
// Cu = cell number; top faces 1 and 2 of areas 1 and 4 (weights 1 and 0.5).
struct Strip {
    Model m;
    ViewState v;
    Strip() {
        Grid& g = m.grid;
        g.NoCells = 2;
        g.NoBlocks = 1;
        BlockRecord& r = g.Blocks[1];
        r.BlockIFirst = 1, r.BlockILast = 3, r.BlockJFirst = 1, r.BlockJLast = 1, r.BlockShow = 1;
        g.GridZ.allocate(0, 3, 0, 1, 0, 2);
        g.GridZ(1, 1, 0) = 1, g.GridZ(2, 1, 0) = 2;
        for (int i = 0; i <= 3; ++i)
            for (int j = 0; j <= 1; ++j) g.GridZ(i, j, 1) = 100 + i;
        for (auto* a : {&g.Ccelle, &g.Ccellw, &g.Ccelln, &g.Ccells, &g.Ccellt, &g.Ccellb, &g.Csurft}) a->allocate(0, 2);
        g.Ccelle[1] = 2, g.Ccellw[2] = 1;
        g.Csurft[1] = 1, g.Csurft[2] = 2;
        g.Farea.allocate(0, 2);
        g.Farea[1] = 1, g.Farea[2] = 4;
        g.ProfileWork1.allocate(0, 3, 0, 1);
        m.flow.Cu.allocate(0, 2);
        m.flow.Cv.allocate(0, 2);
        m.flow.Cu[1] = 1, m.flow.Cu[2] = 2;
        m.par.NoGridLinesK = 2;
        v.display.PlotVariable = 'u';
    }
    double at(long i, long j) const { return m.grid.ProfileWork1(i, j); }
};

TEST(GridPointField, FourColumnMeanAtBoundariesAndPointsNoColumnReaches) {
    Strip t;
    ASSERT_TRUE(FillGridPointField(t.m, t.v));
    // Between both columns, on the outer south edge: the missing ones weigh 1e-10.
    EXPECT_NEAR(t.at(1, 0), (1 * 1 + 0.5 * 2) / 1.5, 1e-9);
    EXPECT_NEAR(t.at(1, 1), (1 * 1 + 0.5 * 2) / 1.5, 1e-9);
    EXPECT_NEAR(t.at(0, 0), 1, 1e-9);  // the corner: column 1 only
    EXPECT_NEAR(t.at(2, 0), 2, 1e-8);  // beside the dry column: column 2 only
    EXPECT_TRUE(std::isnan(t.at(3, 0)));
    EXPECT_TRUE(std::isnan(t.at(3, 1)));

    // The automatic levels skip the point without a value.
    setContourLevels(t.m, t.v.contour, t.m.grid.ProfileWork1);
    EXPECT_NEAR(t.v.contour.ContourValues[0], 4.0 / 3 + 0.05 * (2 - 4.0 / 3), 1e-9);
}

TEST(GridPointField, GridPointLettersLevelsAndThePlotLevelOfBedLetters) {
    Strip t;
    t.v.display.PlotVariable = 'z';
    t.v.display.PlotLevel = 3;
    ASSERT_TRUE(FillGridPointField(t.m, t.v));
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 1; ++j) EXPECT_EQ(t.at(i, j), 100 + i) << i << " " << j;  // also where no column is
    EXPECT_EQ(t.v.display.PlotLevel, 3);

    t.v.display.PlotVariable = 'm';
    ASSERT_TRUE(FillGridPointField(t.m, t.v));
    EXPECT_EQ(t.v.display.PlotLevel, 1);

    // Kept levels take the surface-averaged field (its own test below) and keep the level.
    t.v.display.KeepPlotLevel = 1;
    t.v.display.PlotLevel = 3;
    t.m.grid.ProfileWork1(2, 0) = -7;
    EXPECT_TRUE(FillGridPointField(t.m, t.v));
    EXPECT_EQ(t.v.display.PlotLevel, 3);
    EXPECT_NE(t.at(2, 0), -7);

    // A column of two cells (cell 2 above cell 1): the level walks down from the top.
    Strip s;
    Grid& g = s.m.grid;
    g.GridZ(2, 1, 0) = 0;
    g.Ccellt[1] = 2, g.Ccellb[2] = 1, g.Ccelle[1] = 0, g.Ccellw[2] = 0;
    s.m.par.NoGridLinesK = 3;
    for (int level : {1, 2, 3}) {
        s.v.display.PlotLevel = level;
        FillGridPointField(s.m, s.v);
        EXPECT_NEAR(s.at(0, 0), level == 3 ? 2 : 1, 1e-8) << level;
    }
}

// A block of two columns i = 1, 2 at j = 1: column 1 of three cells (1 bottom, 2, 3 top), column
// 2 of two (4 bottom, 5 top), joined east-west at their lowest cells. Cu = cell number; the top
// face of cell c is surface c, of the areas below (weight 1 / sqrt(area)).
struct TwoDepths {
    Model m;
    ViewState v;
    TwoDepths() {
        Grid& g = m.grid;
        g.NoCells = 5;
        g.NoBlocks = 1;
        BlockRecord& r = g.Blocks[1];
        r.BlockIFirst = 1, r.BlockILast = 2, r.BlockJFirst = 1, r.BlockJLast = 1, r.BlockShow = 1;
        g.GridZ.allocate(0, 2, 0, 1, 0, 4);
        g.GridZ(1, 1, 0) = 1, g.GridZ(2, 1, 0) = 4;
        for (auto* a : {&g.Ccelle, &g.Ccellw, &g.Ccelln, &g.Ccells, &g.Ccellt, &g.Ccellb, &g.Csurft}) a->allocate(0, 5);
        g.Ccellt[1] = 2, g.Ccellt[2] = 3, g.Ccellb[3] = 2, g.Ccellb[2] = 1, g.Ccellt[4] = 5, g.Ccellb[5] = 4;
        g.Ccelle[1] = 4, g.Ccellw[4] = 1;
        g.Farea.allocate(0, 5);
        const double area[6] = {0, 16, 4, 1, 16, 1};
        for (int c = 1; c <= 5; ++c) g.Csurft[c] = c, g.Farea[c] = area[c];
        g.ProfileWork1.allocate(0, 2, 0, 1);
        m.flow.Cu.allocate(0, 5);
        m.flow.Cv.allocate(0, 5);
        for (int c = 1; c <= 5; ++c) m.flow.Cu[c] = c;
        m.par.NoGridLinesK = 4;
        v.display.PlotVariable = 'u';
        v.display.KeepPlotLevel = 1;
    }
    double fill(int level) {
        v.display.PlotLevel = level;
        FillGridPointField(m, v);
        return m.grid.ProfileWork1(1, 0);  // between the two columns, on the south edge
    }
};

TEST(GridPointField, SurfaceAveragedFieldOverTheColumnsThatReachTheDepth) {
    TwoDepths t;
    struct Case {
        int level;
        double want;  // NaN: no column reaches
    } cases[] = {
        {4, (3 + 5) / 2.0},                          // top cells only, equal areas
        {9, (3 + 5) / 2.0},                          // a level above the top: still the top cells
        {3, (0.5 * 2.5 + 0.25 * 4.5) / 0.75},        // two cells each, weights of the last cells
        {2, 2.0},                                    // three cells: column 2 is too short, weight 0
        {1, std::numeric_limits<double>::quiet_NaN()},  // neither column has four cells
    };
    for (const Case& c : cases) {
        const double got = t.fill(c.level);
        if (std::isnan(c.want))
            EXPECT_TRUE(std::isnan(got)) << c.level;
        else
            EXPECT_NEAR(got, c.want, 1e-12) << c.level;
    }
    // At the block's west edge the columns outside come through Ccellw (none here): column 1 only,
    // with no small weight for the missing ones.
    t.fill(3);
    EXPECT_EQ(t.m.grid.ProfileWork1(0, 0), 2.5);
    EXPECT_EQ(t.m.grid.ProfileWork1(0, 1), 2.5);
    // A block not shown, or not the current block, is left alone.
    t.m.grid.ProfileWork1(1, 0) = -1;
    t.v.display.CurrentBlock = 2;
    EXPECT_EQ(t.fill(4), -1);
    // The automatic levels leave out the points without a value.
    t.v.display.CurrentBlock = 0;
    t.fill(1);
    setContourLevels(t.m, t.v.contour, t.m.grid.ProfileWork1);
    EXPECT_EQ(t.v.contour.ContourValues[0], 1e8 - 0.05 * 2e8);
}

TEST(GridPointField, NestedBlockEdgesTakeTheMainGridAroundTheRegion) {
    // The nested block (the last record) spans lines 21..37; the region is i 5..9, j 5..6; every
    // entry starts as 100 i + j.
    Model m;
    Grid& g = m.grid;
    g.NoBlocks = 2;
    BlockRecord& r = g.Blocks[2];
    r.BlockIFirst = 21, r.BlockILast = 37, r.BlockJFirst = 21, r.BlockJLast = 37;
    g.ProfileWork1.allocate(0, 40, 0, 40);
    const auto reset = [&] {
        for (int i = 0; i <= 40; ++i)
            for (int j = 0; j <= 40; ++j) g.ProfileWork1(i, j) = 100 * i + j;
    };
    reset();
    CopyNestedBlockEdges(m);  // no region: nothing changes
    EXPECT_EQ(g.ProfileWork1(22, 21), 2221);
    m.par.NestRangeIFirst = 5, m.par.NestRangeILast = 9, m.par.NestRangeJFirst = 5, m.par.NestRangeJLast = 6;
    CopyNestedBlockEdges(m);
    struct Entry {
        int i, j;
        double want;
    } entries[] = {
        // Corners.
        {22, 21, 303}, {21, 22, 303}, {35, 36, 1007}, {36, 35, 1007}, {22, 36, 307}, {21, 35, 307}, {36, 22, 1003}, {35, 21, 1003},
        // South and north edges at f = 25, 28, 31 (i = 5, 6, 7); f = 34 is past 33 and ends them.
        {24, 20, 403}, {23, 21, 403}, {25, 20, 503}, {26, 21, 503}, {24, 37, 407}, {23, 36, 407}, {25, 37, 507}, {26, 36, 507},
        {30, 20, 603}, {31, 20, 703}, {32, 21, 703}, {33, 20, 3320}, {34, 20, 3420},
        // West and east edges at f = 25, 28 (j = 5, 6).
        {20, 24, 304}, {21, 23, 304}, {20, 25, 305}, {21, 26, 305}, {37, 24, 1004}, {36, 23, 1004}, {37, 25, 1005}, {36, 26, 1005},
        {20, 28, 306}, {20, 31, 2031},
    };
    for (const Entry& e : entries) EXPECT_EQ(g.ProfileWork1(e.i, e.j), e.want) << e.i << " " << e.j;

    // A region at the array's edge reads rows before the first: those entries are skipped.
    reset();
    m.par.NestRangeIFirst = 1, m.par.NestRangeJFirst = 1;
    CopyNestedBlockEdges(m);
    EXPECT_EQ(g.ProfileWork1(22, 21), 2221);
    EXPECT_EQ(g.ProfileWork1(35, 36), 1007);
    g.NoBlocks = 0;  // no block at all
    CopyNestedBlockEdges(m);

    // The copy follows the four-column mean, not the grid-point letters.
    Strip t;
    t.m.par.NestRangeIFirst = 2, t.m.par.NestRangeILast = 2, t.m.par.NestRangeJFirst = 2, t.m.par.NestRangeJLast = 2;
    t.v.display.PlotVariable = 'z';
    FillGridPointField(t.m, t.v);
    EXPECT_EQ(t.at(2, 1), 102);
    t.v.display.PlotVariable = 'u';
    FillGridPointField(t.m, t.v);
    EXPECT_NEAR(t.at(2, 1), t.at(0, 0), 1e-12);  // W[IF + 1][JF] = W[i0 - 2][j0 - 2]
    EXPECT_TRUE(std::isnan(t.at(1, 1)));          // W[IL - 2][JF] = W[i1 + 1][j0 - 2], no value there
}

}  // namespace
}  // namespace vemto
