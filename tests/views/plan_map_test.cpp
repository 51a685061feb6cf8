#include "views/plan_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "model/model.h"
#include "support/plan_grid.h"
#include "views/palette.h"
#include "views/picture.h"
#include "views/recording_canvas.h"
#include "views/view_state.h"

namespace vemto {
namespace {

// Four unit squares in a 9 m box (DrawScale 200 / 9 on a 400 x 200 canvas).
void nineMetreGrid(Model& m) {
    test::makePlanGrid(m, {{0, 0, 1}, {8, 0, 1}, {0, 8, 1}, {9, 9, 1}});
    test::makePlanBlock(m);
}

std::vector<std::string> drawMap(Model& m, ViewState& v, int w = 400, int h = 200) {
    v.display.DisplayMode = kModeMap;
    RecordingCanvas c(w, h);
    drawScreen(c, m, v);
    return c.lines();
}

std::vector<std::string> texts(const std::vector<std::string>& lines) {
    std::vector<std::string> t;
    for (const auto& l : lines)
        if (l.rfind("text ", 0) == 0) t.push_back(l);
    return t;
}

bool has(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

TEST(PlanMap, TheGridMapIsOutlinesLevelTextAndScaleBar) {
    Model m;
    nineMetreGrid(m);
    ViewState v;
    v.display.PlotVariable = 'g';
    const auto l = drawMap(m, v);
    ASSERT_EQ(l.size(), 10u);
    EXPECT_EQ(l[0], "origin 0 -200");
    EXPECT_EQ(l[1], "polygon 0 0 0 1 solid 4 0 0 22 0 22 -22 0 -22");
    EXPECT_EQ(l[5], "text 10 -20 0 0 0 \"Level 2\"");
    // 40 % of the height is 3.6 m: a 3 m bar of trunc(3 x 22.22) = 66 units.
    EXPECT_EQ(l[6], "line 10 -35 10 -30 0 0 0 1 solid");
    EXPECT_EQ(l[7], "line 10 -30 76 -30 0 0 0 1 solid");
    EXPECT_EQ(l[8], "line 76 -30 76 -35 0 0 0 1 solid");
    EXPECT_EQ(l[9], "text 20 -50 0 0 0 \"   3.0 m\"");
}

TEST(PlanMap, ScaleBarRounding) {
    struct Case {
        double metres, want;
    } cases[] = {{37.4, 30}, {0.42, 0.4}, {7, 7}, {10, 10}, {1, 1}, {999, 900}, {0.0999, 0.09}, {12345, 10000}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(scaleBarLength(100, 40 / c.metres), c.want) << c.metres;
    // At most ten shifts: a span of 1e-12 m stays below 1 after them and rounds to 0.
    EXPECT_EQ(scaleBarLength(100, 40 / 1e-12), 0);
}

TEST(PlanMap, PensAndTheTransformAdditions) {
    EXPECT_EQ(mapPens(0, 200).w, 1);
    const MapPens printed = mapPens(1000, 100);  // trunc(0.5 x 1000 / 100)
    EXPECT_EQ(printed.w, 5);
    EXPECT_EQ(printed.classes[6], (Pen{PenStyle::Solid, 5, kMaroon}));
    EXPECT_EQ(printed.wideGrey, (Pen{PenStyle::Solid, 2, {128, 128, 128}}));
    EXPECT_EQ(printed.dotted, (Pen{PenStyle::Dot, 1, kBlack}));
    EXPECT_EQ(mapPens(1.5, 200).w, 1);

    Model m;
    nineMetreGrid(m);
    m.flow.Cu.allocate(0, 4);
    m.flow.Cv.allocate(0, 4);
    m.flow.Cu[2] = 3;
    m.flow.Cv[2] = -4;
    ViewState v;
    drawMap(m, v);
    EXPECT_DOUBLE_EQ(v.picture.MapVelocityScale, 0.2 * 200 / (5 + 1e-5));
    m.grid.Ccellt[2] = 7;  // no longer a top cell
    drawMap(m, v);
    EXPECT_DOUBLE_EQ(v.picture.MapVelocityScale, 0.2 * 200 / 1e-5);

    // In a transient sediment run grid point (1, 1) enters the minima and the last grid point of
    // block 1 the extent.
    m.par.TransientSediment = 1;
    m.grid.NoBlocks = 1;
    m.grid.Blocks[1].BlockILast = 2;
    m.grid.Blocks[1].BlockJLast = 2;
    m.grid.GridX.allocate(0, 2, 0, 2);
    m.grid.GridY.allocate(0, 2, 0, 2);
    m.grid.GridX(1, 1) = -1, m.grid.GridY(1, 1) = -2;
    m.grid.GridX(2, 2) = 12, m.grid.GridY(2, 2) = 5;
    drawMap(m, v);
    EXPECT_EQ(v.picture.DrawMinX, -1);
    EXPECT_EQ(v.picture.DrawMinY, -2);
    EXPECT_DOUBLE_EQ(v.picture.DrawScale, 200 / (13 + 1e-5));
}

TEST(PlanMap, TitlesOfTheLetters) {
    Model m;
    ViewState v;
    v.contour.NoContourLevels = 7;
    v.contour.ContourValues = {0.012345, 1, 2, 3, 4, 5, 0.5};
    v.display.PlotLevel = 3;
    v.display.PlotBedLayer = 1;
    v.display.PlotSize = 2;
    std::strcpy(m.par.WQComponentName[1].data(), "Oxygen");
    struct Case {
        char letter;
        const char* want;
    } cases[] = {
        {'f', "Bed sediment fraction, layer 2, size 2, min=  1.234 %, max= 50.000 %"},
        {'a', "Bed grain size distribution, D50, layer 2, min=   12.35 mm, max=  500.00 mm"},
        {'b', "Bed form height, min=   12.35 mm, max=  500.00 mm"},
        {'r', "Roughness, min=   12.35 mm, max=  500.00 mm"},
        {'u', "Horiz. velocity, level 3, min= 0.0123 m/s, max= 0.5000 m/s"},
        {'c', "Concentration, level 3, size 2, min= 1.235e-02, max= 5.000e-01"},
        {'L', "Thickness of bed layer 2, min=   0.012 m, max=   0.500 m"},
        {'O', "Potential bed sediment concentration, size 2, min= 1.235e-02 , max= 5.000e-01 "},
        {'A', "Reynolds number, min=  0.012, max=    0.5 "},
        {'e', "Epsilon, level 3, min= 1.235e-02, max= 5.000e-01"},
        {'q', "                        Oxygen, level 3, min=1.234500e-02, max=5.000000e-01"},
        {'z', "Bed levels, min=   0.012 m, max=   0.500 m"},
        {'g', ""}, {'V', ""}, {'J', ""}, {'Z', ""}, {'^', ""}, {'{', ""}, {'0', ""},
    };
    for (const Case& c : cases) {
        v.display.PlotVariable = c.letter;
        v.display.PlotWQComponent = 1;
        EXPECT_EQ(mapTitle(m, v), c.want) << c.letter;
    }
    m.par.TurbulenceModel = 15;
    v.display.PlotVariable = 'e';
    EXPECT_EQ(mapTitle(m, v).rfind("Omega, level 3", 0), 0u);
    m.par.TurbulenceModel = 14;
    EXPECT_EQ(mapTitle(m, v).rfind("Epsilon, level 3", 0), 0u);

    // 100 x 0.29 is just below 29 in double precision and is truncated.
    m.par.GrainSizePercentile = 0.29;
    v.display.PlotVariable = 'a';
    EXPECT_NE(mapTitle(m, v).find("D28,"), std::string::npos);

    // Level counts and component numbers past the tables read their last entries.
    v.contour.NoContourLevels = 99;
    v.contour.ContourValues.back() = 7;
    v.display.PlotVariable = 'z';
    EXPECT_EQ(mapTitle(m, v), "Bed levels, min=   0.012 m, max=   7.000 m");
    v.display.PlotVariable = 'q';
    v.display.PlotWQComponent = 40;
    EXPECT_EQ(mapTitle(m, v).find("                              , level"), 0u);
}

TEST(PlanMap, TitleLegendResidualAndTimeLinesFollowTheirSwitches) {
    Model m;
    nineMetreGrid(m);
    m.eq.MaxResidual = {0, 1, 2, 3, 4, 5, 6};
    m.run.SimTime = 12.5;
    m.par.FreeSurfaceOption = 1;
    ViewState v;
    v.display.PlotVariable = 'v';
    v.contour.NoContourLevels = 7;

    // No block holds a column: the automatic levels keep the start values of their range, which
    // describe no value, and the map draws no title of them (lines or squares).
    auto t = texts(drawMap(m, v));
    ASSERT_EQ(t.size(), 1u);  // the scale only
    EXPECT_EQ(v.contour.ContourValues[0], 9e7);
    v.contour.ContourPlot = 1;
    EXPECT_EQ(texts(drawMap(m, v)).size(), 1u);
    v.contour.ContourPlot = 0;
    // Nor a legend of them.
    v.display.LegendMode = 1;
    EXPECT_FALSE(has(drawMap(m, v), "\"Legend\""));
    EXPECT_FALSE(has(drawMap(m, v), "90000000"));
    v.display.LegendMode = 0;
    drawMap(m, v);  // the lines' start values again

    v.display.LineColourMode = 1;  // the title keeps the text colour in use
    v.contour.NoContourValues = 7;  // the user's levels
    v.contour.ContourValues[6] = 1.5;
    EXPECT_EQ(texts(drawMap(m, v))[1], "text 10 -20 0 0 0 \"Water levels, min=90000000.00 m, max=   1.50 m\"");

    v.display.LegendMode = 1;
    t = texts(drawMap(m, v));
    ASSERT_EQ(t.size(), 11u);  // scale, title, legend (8), time
    EXPECT_EQ(t.back(), "text 10 -80 0 0 128 \"Time:    12.5000 sec.\"");

    v.display.ShowResidualPlot = 1;
    t = texts(drawMap(m, v));
    ASSERT_EQ(t.size(), 17u);
    EXPECT_EQ(t[10], "text 10 -360 0 0 255 \"Residual x-velocity: 1.000000e+00\"");
    EXPECT_EQ(t[15], "text 10 -285 0 0 255 \"Residual epsilon: 6.000000e+00\"");
    EXPECT_EQ(t[16], "text 10 -80 0 0 255 \"Time:    12.5000 sec.\"");

    for (int mode : {2, 3}) {
        v.display.LegendMode = mode;
        EXPECT_FALSE(has(drawMap(m, v), "Time:")) << mode;
        EXPECT_TRUE(has(drawMap(m, v), "\"Legend\"")) << mode;
    }
    v.display.LegendMode = 1;
    m.par.FreeSurfaceOption = 0;
    EXPECT_FALSE(has(drawMap(m, v), "Time:"));
    m.par.TransientSediment = 1;
    EXPECT_TRUE(has(drawMap(m, v), "Time:"));
}

TEST(PlanMap, EarlyEndsAndThePlotLevelOfBedLetters) {
    Model m;
    nineMetreGrid(m);
    ViewState v;
    v.display.LegendMode = 2;
    v.display.PlotLevel = 4;
    // The user's levels: the legend, drawn at the end of a map, describes them although no column
    // gives a value.
    v.contour.NoContourValues = 7;
    // Bed letters without the column map end after the frame; U and V after the arrows.
    for (char var : {'b', 'f', 'j', 'a', 'h', 'U', 'V', 'n'}) {
        v.display.PlotVariable = var;
        EXPECT_FALSE(has(drawMap(m, v), "Legend")) << var;
        EXPECT_EQ(v.display.PlotLevel, 4) << var;
    }
    m.grid.Cbedcell.allocate(0, 4);
    // Letters whose optional arrays are absent end after the frame as well.
    for (char var : {'b', 'G', 'L', 'N', 'O', 'Q', 'l', 'j', 'T', 'E', 'H', 'q', 'x', 'c', 'M', 'P'}) {
        v.display.PlotVariable = var;
        EXPECT_FALSE(has(drawMap(m, v), "Legend")) << var;
    }
    m.out.ShieldsDisplayMode = 3;
    v.display.PlotVariable = 'S';
    EXPECT_FALSE(has(drawMap(m, v), "Legend"));
    m.out.ShieldsDisplayMode = 0;  // a mode without an array shows 0
    EXPECT_TRUE(has(drawMap(m, v), "Legend"));
    m.grid.GridPointFields.allocate(0, 4, 0, 1, 0, 1);  // five fields: no slide movement
    v.display.PlotVariable = 'M';
    EXPECT_FALSE(has(drawMap(m, v), "Legend"));
    m.flow.Cstress.allocate(0, 5, 0, 4);
    v.display.PlotVariable = 'T';
    EXPECT_TRUE(has(drawMap(m, v), "Legend"));
    v.display.PlotLevel = 4;
    m.bed.BbedFormHeight.allocate(0, 4);
    v.display.PlotVariable = 'b';
    EXPECT_TRUE(has(drawMap(m, v), "Legend"));
    EXPECT_EQ(v.display.PlotLevel, 1);

    v.display.PlotLevel = 4;
    v.display.KeepPlotLevel = 1;
    drawMap(m, v);
    EXPECT_EQ(v.display.PlotLevel, 4);
    v.display.KeepPlotLevel = 0;
    v.display.PlotVariable = 'u';
    drawMap(m, v);
    EXPECT_EQ(v.display.PlotLevel, 4);
    v.display.PlotVariable = 'm';
    v.contour.ContourPlot = 2;  // neither squares nor lines: the level stays
    drawMap(m, v);
    EXPECT_EQ(v.display.PlotLevel, 4);

    // Squares of Z end the picture before the title.
    v.contour.ContourPlot = 1;
    v.display.PlotVariable = 'Z';
    EXPECT_FALSE(has(drawMap(m, v), "Legend"));
    // Z has no field: with contour lines asked for it ends at the same place, the field untouched.
    v.contour.ContourPlot = 0;
    m.grid.ProfileWork1.allocate(0, 1, 0, 1);
    m.grid.ProfileWork1(1, 1) = -3;
    EXPECT_FALSE(has(drawMap(m, v), "Legend"));
    EXPECT_EQ(m.grid.ProfileWork1(1, 1), -3);
}

TEST(PlanMap, InterpolPointMarks) {
    Model m;
    nineMetreGrid(m);
    m.out.InterpolX = {1, 2};
    m.out.InterpolY = {0, 0};
    ViewState v;
    v.display.PlotVariable = 'v';
    v.display.ShowInterpolPoints = 1;
    for (int n : {-2, -1}) {
        m.out.NoInterpolPoints = n;
        EXPECT_FALSE(has(drawMap(m, v), "polygon")) << n;
    }
    m.out.NoInterpolPoints = 5;  // more than the tables hold: only those there
    const auto l = drawMap(m, v);
    EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const std::string& s) { return s.rfind("polygon", 0) == 0; }), 2);
    EXPECT_TRUE(has(l, "polygon 0 0 255 1 solid 4 24 2 20 2 20 -2 24 -2"));
}

TEST(PlanMap, DryBlockEdgesOfATransientRun) {
    // One block of 3 x 1 columns of 1 m, the middle column dry: its sides on the block border
    // (south and north) are drawn dotted; the wet columns add none.
    Model m;
    test::makePlanGrid(m, {{0, 0, 1}, {2, 0, 1}});
    Grid& g = m.grid;
    g.NoBlocks = 1;
    BlockRecord& r = g.Blocks[1];
    r.BlockIFirst = 1, r.BlockILast = 3, r.BlockJFirst = 1, r.BlockJLast = 1, r.BlockShow = 1;
    g.GridX.allocate(0, 3, 0, 1);
    g.GridY.allocate(0, 3, 0, 1);
    g.GridZ.allocate(0, 3, 0, 1, 0, 2);
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 1; ++j) g.GridX(i, j) = i, g.GridY(i, j) = j;
    g.GridZ(1, 1, 0) = 1, g.GridZ(3, 1, 0) = 2;
    m.par.TransientSediment = 1;
    ViewState v;
    v.display.PlotVariable = 'g';
    const auto l = drawMap(m, v);
    std::vector<std::string> dotted;
    for (const auto& s : l)
        if (s.find(" dot") != std::string::npos) dotted.push_back(s);
    ASSERT_EQ(dotted.size(), 2u);
    // 3 m span: 66.67 units per metre.
    EXPECT_EQ(dotted[0], "line 66 0 133 0 0 0 0 1 dot");
    EXPECT_EQ(dotted[1], "line 66 -66 133 -66 0 0 0 1 dot");
}

}  // namespace
}  // namespace vemto
