#include "views/map_arrows.h"

#include <gtest/gtest.h>

#include "model/model.h"
#include "support/plan_grid.h"
#include "views/picture.h"
#include "views/recording_canvas.h"
#include "views/view_state.h"

namespace vemto {
namespace {

std::vector<std::string> arrow(int xc, int yc, double su, double sv) {
    RecordingCanvas c(400, 200);
    drawArrow(c, xc, yc, 1.0, su, sv);
    return c.lines();
}

TEST(MapArrows, HeadGeometry) {
    EXPECT_EQ(arrow(100, -100, 80, 0), (std::vector<std::string>{"line 100 -100 180 -100 0 0 0 1 solid",
                                                                  "line 180 -100 150 -90 0 0 0 1 solid",
                                                                  "line 150 -110 180 -100 0 0 0 1 solid"}));
    // Upwards (screen y negative): barbs below the tip, to either side.
    EXPECT_EQ(arrow(0, 0, 0, 16), (std::vector<std::string>{"line 0 0 0 -16 0 0 0 1 solid", "line 0 -16 2 -10 0 0 0 1 solid",
                                                             "line -2 -10 0 -16 0 0 0 1 solid"}));
    // Halvings truncate toward zero on negative sums.
    EXPECT_EQ(arrow(-7, 5, -9, 3)[1], "line -16 2 -12 2 0 0 0 1 solid");
}

// A column block: two columns of three cells each, cells 1-3 (bottom to top) and 4-6, top cells
// squares of 1 m at x 0 and 8; velocities u = cell number, v = 0.
void twoColumns(Model& m) {
    test::makePlanGrid(m, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {8, 0, 1}, {8, 0, 1}, {8, 0, 1}});
    Grid& g = m.grid;
    g.Ccellb.allocate(0, 6);
    for (int c = 1; c <= 6; ++c) {
        const bool bottom = (c - 1) % 3 == 0, top = (c - 1) % 3 == 2;
        g.Ccellt[c] = top ? 0 : c + 1;
        g.Ccellb[c] = bottom ? 0 : c - 1;
    }
    g.NoBlocks = 1;
    g.Blocks[1].BlockFirstCell = 1;
    g.Blocks[1].BlockLastCell = 6;
    g.Blocks[1].BlockShow = 1;
    m.flow.Cu.allocate(0, 6);
    m.flow.Cv.allocate(0, 6);
    for (int c = 1; c <= 6; ++c) m.flow.Cu[c] = c;
    m.par.NoGridLinesK = 4;
}

std::vector<std::string> shafts(Model& m, ViewState& v) {
    v.display.DisplayMode = kModeMap;
    RecordingCanvas c(400, 200);
    drawScreen(c, m, v);
    std::vector<std::string> out;
    const auto& l = c.lines();
    for (std::size_t k = 0; k < l.size(); ++k)  // the arrows are the lines after the scale text
        if (l[k].rfind("text 20 -50", 0) == 0)
            for (std::size_t n = k + 1; n < l.size(); n += 3) out.push_back(l[n]);
    return out;
}

TEST(MapArrows, LevelWalksStepsPensAndTheReferenceArrow) {
    Model m;
    twoColumns(m);
    // From the top NoGridLinesK - level cells down, from the bottom level - 1 up; the walk stops
    // at the column's end.
    struct Case {
        int flag, cell, level, want;
    } walks[] = {{1, 3, 2, 1}, {1, 3, 3, 2}, {1, 3, 4, 3}, {1, 3, 0, 1}, {0, 1, 2, 2}, {0, 1, 9, 3}, {0, 4, 1, 4}};
    for (const Case& w : walks) {
        m.par.WetDryGridFlag = w.flag;
        EXPECT_EQ(columnCellAtLevel(m, w.cell, w.level), w.want) << w.flag << " " << w.cell << " " << w.level;
    }

    ViewState v;
    v.display.PlotVariable = 'V';
    v.display.PlotLevel = 2;
    m.par.WetDryGridFlag = 1;
    // Largest top speed 6: 0.2 x 200 / 6 = 6.67 units per m/s; 25 units per metre, centres at
    // trunc(0.25 (0 + 25 + 25 + 0)) = 12 and trunc(0.25 (199 + 224 + 224 + 199)) = 211.
    auto s = shafts(m, v);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], "line 12 -12 18 -12 0 255 0 1 solid");    // cell 1: 1 m/s
    EXPECT_EQ(s[1], "line 211 -12 237 -12 0 255 0 1 solid");  // cell 4

    m.par.OptionF342 = 4;  // cells 1 and 5, of which only 1 is a bottom cell
    m.par.WetDryGridFlag = 0;
    s = shafts(m, v);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0], "line 12 -12 25 -12 0 255 0 1 solid");  // one up: cell 2
    m.par.OptionF342 = 0;  // steps by one
    EXPECT_EQ(shafts(m, v).size(), 2u);

    // U: bed arrow by LineColourMode, then the surface arrow black.
    v.display.PlotVariable = 'U';
    v.display.LineColourMode = 2;
    s = shafts(m, v);
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0], "line 12 -12 18 -12 0 0 0 2 solid");  // cell 1
    EXPECT_EQ(s[1], "line 12 -12 31 -12 0 0 0 1 solid");  // cell 3: trunc(12 + 19.99998)
    // The bed arrow's pen for every LineColourMode; the surface arrow is always black of width 1.
    const char* bedPens[] = {"0 255 0 1 solid", "128 128 128 1 solid", "0 0 0 2 solid", "128 128 128 2 solid"};
    for (int mode = 0; mode < 4; ++mode) {
        v.display.LineColourMode = mode;
        s = shafts(m, v);
        ASSERT_EQ(s.size(), 4u);
        EXPECT_EQ(s[0], std::string("line 12 -12 18 -12 ") + bedPens[mode]) << mode;
        EXPECT_EQ(s[1], "line 12 -12 31 -12 0 0 0 1 solid") << mode;
    }

    // The reference arrow only with LegendMode 1.
    v.display.LegendMode = 2;
    RecordingCanvas c2(400, 200);
    drawScreen(c2, m, v);
    for (const auto& l : c2.lines()) EXPECT_EQ(l.find("m/s"), std::string::npos);
    v.display.LegendMode = 1;
    RecordingCanvas c1(400, 200);
    drawScreen(c1, m, v);
    EXPECT_EQ(c1.lines().back(), "text 10 -180 255 0 0 \" 9.0000 m/s\"");
    EXPECT_EQ(c1.lines()[c1.lines().size() - 4], "line 10 -150 70 -150 255 0 0 1 solid");

    // Measured arrows red.
    v.verify.records.push_back({'Q', 1.0, 0.0, 0, {3.0, 0.0}});
    RecordingCanvas cm(400, 200);
    drawScreen(cm, m, v);
    const auto& l = cm.lines();
    EXPECT_EQ(l[l.size() - 3], "line 24 0 43 0 255 0 0 1 solid");
}

}  // namespace
}  // namespace vemto
