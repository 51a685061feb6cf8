#include "views/map_field.h"

#include <gtest/gtest.h>

#include <cmath>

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

    // Kept levels take another field: nothing is filled here.
    t.v.display.KeepPlotLevel = 1;
    t.v.display.PlotLevel = 3;
    EXPECT_FALSE(FillGridPointField(t.m, t.v));
    EXPECT_EQ(t.v.display.PlotLevel, 3);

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

}  // namespace
}  // namespace vemto
