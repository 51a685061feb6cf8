#include "views/map_squares.h"

#include <gtest/gtest.h>

#include "model/model.h"
#include "support/plan_grid.h"
#include "views/picture.h"
#include "views/recording_canvas.h"
#include "views/view_state.h"

namespace vemto {
namespace {

TEST(ColourSquares, LatticeStep) {
    struct Case {
        long di, dj;
        int want;
    } cases[] = {{5, 0, 1}, {0, 5, 1}, {6, 2, 2}, {99, 3, 33}, {0, 0, 1}, {-1, -4, 1}};
    for (const Case& c : cases) EXPECT_EQ(squareLatticeStep(c.di, c.dj), c.want) << c.di << " " << c.dj;
}

// One block of four one-cell columns i = 1..4 at j = 1, of 1 m each, Cu = 0, 1, 2, 3.
struct Row {
    Model m;
    ViewState v;
    Row() {
        test::makePlanGrid(m, {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}});
        Grid& g = m.grid;
        g.NoBlocks = 1;
        BlockRecord& r = g.Blocks[1];
        r.BlockIFirst = 1, r.BlockILast = 4, r.BlockJFirst = 1, r.BlockJLast = 1, r.BlockShow = 1;
        g.GridX.allocate(0, 4, 0, 1);
        g.GridY.allocate(0, 4, 0, 1);
        g.GridZ.allocate(0, 4, 0, 1, 0, 2);
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 1; ++j) g.GridX(i, j) = i, g.GridY(i, j) = j, g.GridZ(i, j, 1) = 10 * i;
        for (int i = 1; i <= 4; ++i) g.GridZ(i, 1, 0) = i;
        m.flow.Cu.allocate(0, 4);
        m.flow.Cv.allocate(0, 4);
        for (int c = 1; c <= 4; ++c) m.flow.Cu[c] = c - 1;
        v.display.DisplayMode = kModeMap;
        v.display.PlotVariable = 'u';
        v.contour.ContourPlot = 1;
    }
    // The record lines after the scale text up to the title.
    std::vector<std::string> squares() {
        RecordingCanvas c(400, 200);
        drawScreen(c, m, v);
        std::vector<std::string> out;
        bool on = false;
        for (const auto& l : c.lines()) {
            if (l.rfind("text 10 -20", 0) == 0) break;
            if (on) out.push_back(l);
            if (l.rfind("text 20 -50", 0) == 0) on = true;
        }
        return out;
    }
};

TEST(ColourSquares, ClassesByTheBlocksRangeAndTheLevelsWritten) {
    Row t;
    t.v.contour.NoContourValues = 3;  // user levels are not used by the squares
    const auto l = t.squares();
    ASSERT_EQ(l.size(), 16u);
    // 200 / 3 units per metre; column (1, 1) from P(1, 1) round to P(1, 1), class 0 navy.
    EXPECT_EQ(l[0], "line 66 -66 0 -66 0 0 128 1 solid");
    EXPECT_EQ(l[3], "line 66 0 66 -66 0 0 128 1 solid");
    // Value 1 of 0..3: trunc(2.17) = 2 cyan; 2: 4 light red; the maximum 3 falls in class 6.
    EXPECT_TRUE(l[4].ends_with(" 0 255 255 1 solid")) << l[4];
    EXPECT_TRUE(l[8].ends_with(" 255 128 128 1 solid")) << l[8];
    EXPECT_TRUE(l[12].ends_with(" 128 0 0 1 solid")) << l[12];
    EXPECT_EQ(t.v.contour.NoContourLevels, 7);
    EXPECT_DOUBLE_EQ(t.v.contour.ContourValues[0], 0.15);
    EXPECT_DOUBLE_EQ(t.v.contour.ContourValues[6], 2.85);

    // Grid-point letters read the grid point: bed levels 10 i.
    t.v.display.PlotVariable = 'z';
    t.squares();
    EXPECT_DOUBLE_EQ(t.v.contour.ContourValues[6], 10 + 0.95 * 30);
}

TEST(ColourSquares, AConstantFieldKeepsThePenAndAnEmptyBlockStillWritesLevels) {
    Row t;
    for (int c = 1; c <= 4; ++c) t.m.flow.Cu[c] = 2;
    const auto same = t.squares();
    ASSERT_EQ(same.size(), 16u);
    for (const auto& l : same) EXPECT_TRUE(l.ends_with(" 0 0 0 1 solid")) << l;

    for (int i = 1; i <= 4; ++i) t.m.grid.GridZ(i, 1, 0) = 0;
    EXPECT_TRUE(t.squares().empty());
    EXPECT_DOUBLE_EQ(t.v.contour.ContourValues[0], 9e19);
    EXPECT_DOUBLE_EQ(t.v.contour.ContourValues[6], -9e19);

    // Z ends the picture after the squares: no title.
    t.v.display.PlotVariable = 'Z';
    RecordingCanvas c(400, 200);
    drawScreen(c, t.m, t.v);
    EXPECT_EQ(c.lines().back().rfind("text 20 -50", 0), 0u);
}

TEST(ColourSquares, PlotRangeAndCurrentBlock) {
    Row t;
    t.m.par.PlotRange = {4, 4, 1, 1};  // I 3..4 with the margins; the lattice starts at 2
    EXPECT_EQ(t.squares().size(), 12u);
    t.v.display.CurrentBlock = 2;
    EXPECT_TRUE(t.squares().empty());
}

}  // namespace
}  // namespace vemto
