#include "views/map_grid_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/model.h"
#include "runcontrol/group_faces.h"
#include "support/plan_grid.h"
#include "views/picture.h"
#include "views/recording_canvas.h"
#include "views/view_state.h"

namespace vemto {
namespace {

// Three columns of 1 m in a row along x, two cells each (column k: bottom cell 2k - 1, top cell
// 2k), joined east-west at both layers. DrawScale is 200 / 2 on a 400 x 200 canvas, so the
// columns span x 0-99, 99-199, 199-299 and y 0 to -99. Surfaces: 4 (c - 1) + 1..4 are the west,
// east, south and north sides of cell c. Outer flags: west of column 1 is 0, east of column 3 is
// -2, every south side -1, every north side 5.
void threeColumns(Model& m) {
    test::makePlanGrid(m, {{0, 0, 1}, {0, 0, 1}, {1, 0, 1}, {1, 0, 1}, {2, 0, 1}, {2, 0, 1}});
    test::makePlanBlock(m);
    Grid& g = m.grid;
    for (auto* a : {&g.Ccellw, &g.Ccelle, &g.Ccells, &g.Ccelln, &g.Csurfw, &g.Csurfe, &g.Csurfs, &g.Csurfn, &g.Ctrekant})
        a->allocate(0, 6);
    for (int c = 1; c <= 6; ++c) {
        const bool bottom = c % 2 == 1;
        g.Ccellt[c] = bottom ? c + 1 : 0;
        g.Ccellb[c] = bottom ? 0 : c - 1;
        g.Ccellw[c] = c > 2 ? c - 2 : 0;
        g.Ccelle[c] = c < 5 ? c + 2 : 0;
        g.Csurfw[c] = 4 * (c - 1) + 1, g.Csurfe[c] = 4 * (c - 1) + 2, g.Csurfs[c] = 4 * (c - 1) + 3, g.Csurfn[c] = 4 * (c - 1) + 4;
    }
    g.Fflagflow.allocate(0, 24);
    for (int c = 1; c <= 6; ++c) g.Fflagflow[g.Csurfs[c]] = -1, g.Fflagflow[g.Csurfn[c]] = 5;
    g.Fflagflow[g.Csurfw[1]] = g.Fflagflow[g.Csurfw[2]] = 0;
    g.Fflagflow[g.Csurfe[5]] = g.Fflagflow[g.Csurfe[6]] = -2;
    g.Fflagflow[g.Csurfw[3]] = 7;  // an inner side: never drawn, whatever its flag
    m.par.NoGridLinesK = 3;
}

std::vector<std::string> draw(Model& m, ViewState& v) {
    v.display.DisplayMode = kModeMap;
    RecordingCanvas c(400, 200);
    drawScreen(c, m, v);
    return c.lines();
}

// The lines and polygons drawn before the "Level" text or the scale bar.
std::vector<std::string> gridPart(Model& m, ViewState& v) {
    std::vector<std::string> out;
    for (const auto& l : draw(m, v)) {
        if (l.rfind("line 10 -35", 0) == 0 || l.rfind("text 10 -20", 0) == 0) break;
        if (l.rfind("origin", 0) != 0) out.push_back(l);
    }
    return out;
}

TEST(MapGridLines, OuterSidesByFlowFlagAndOutlinesOfTheGridLetters) {
    struct Case {
        char letter;
        int lineColourMode, wetDry;
        std::vector<std::string> want;
    } cases[] = {
        // Bottom cells drawn: west of column 1 blue (flag 0), south sides red (-1); -2 and 5 none.
        {'v', 0, 0, {"line 0 -99 0 0 0 0 255 1 solid", "line 0 0 99 0 255 0 0 1 solid", "line 99 0 199 0 255 0 0 1 solid",
                     "line 199 0 299 0 255 0 0 1 solid"}},
        // Black lines: every flag up to 0, so also the -2 at the east end.
        {'v', 1, 0, {"line 0 -99 0 0 0 0 0 1 solid", "line 0 0 99 0 0 0 0 1 solid", "line 99 0 199 0 0 0 0 1 solid",
                     "line 299 0 299 -99 0 0 0 1 solid", "line 199 0 299 0 0 0 0 1 solid"}},
        // The grid letter adds each column's black polygon before its sides; top cells drawn.
        {'g', 0, 1, {"polygon 0 0 0 1 solid 4 0 0 99 0 99 -99 0 -99", "line 0 -99 0 0 0 0 255 1 solid", "line 0 0 99 0 255 0 0 1 solid",
                     "polygon 0 0 0 1 solid 4 99 0 199 0 199 -99 99 -99", "line 99 0 199 0 255 0 0 1 solid",
                     "polygon 0 0 0 1 solid 4 199 0 299 0 299 -99 199 -99", "line 199 0 299 0 255 0 0 1 solid"}},
        // Any other wet-dry flag draws no cell.
        {'g', 0, 2, {}},
    };
    for (const Case& c : cases) {
        Model m;
        threeColumns(m);
        m.par.WetDryGridFlag = c.wetDry;
        ViewState v;
        v.display.PlotVariable = c.letter;
        v.display.LineColourMode = c.lineColourMode;
        EXPECT_EQ(gridPart(m, v), c.want) << c.letter << c.lineColourMode << c.wetDry;
    }
}

TEST(MapGridLines, CellNumbersAtTheLevelFlagsOfXAndTheCurrentBlock) {
    Model m;
    threeColumns(m);
    ViewState v;
    v.display.PlotVariable = 'n';
    const auto numbers = [&] {
        std::vector<std::string> t;
        for (const auto& l : gridPart(m, v))
            if (l.rfind("text", 0) == 0) t.push_back(l);
        return t;
    };
    // Anchor of column 1: (198 / 4, -198 / 4) = (49, -49), truncated toward zero.
    v.display.PlotLevel = 5;  // from the bottom cell up as far as the column goes
    EXPECT_EQ(numbers(), (std::vector<std::string>{"text 34 -55 0 0 0 \"    2 \"", "text 134 -55 0 0 0 \"    4 \"",
                                                    "text 234 -55 0 0 0 \"    6 \""}));
    v.display.PlotLevel = 1;
    EXPECT_EQ(numbers()[0], "text 34 -55 0 0 0 \"    1 \"");
    m.par.WetDryGridFlag = 1;  // from the top cell NoGridLinesK - PlotLevel cells down
    v.display.PlotLevel = 2;
    EXPECT_EQ(numbers()[2], "text 234 -55 0 0 0 \"    5 \"");
    v.display.PlotLevel = 3;
    EXPECT_EQ(numbers()[2], "text 234 -55 0 0 0 \"    6 \"");

    // X: the flag of a degenerate drawn cell, none for flag 0, the outline for every cell.
    m.grid.Ctrekant[4] = 3;
    v.display.PlotVariable = 'X';
    const auto l = gridPart(m, v);
    EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const std::string& s) { return s.rfind("polygon", 0) == 0; }), 3);
    EXPECT_EQ(numbers(), std::vector<std::string>{"text 134 -55 0 0 0 \"    3\""});

    // Two blocks (columns 1-2 and column 3): CurrentBlock 2 draws only the second.
    Grid& g = m.grid;
    g.NoBlocks = 2;
    g.Blocks[1].BlockLastCell = 4;
    g.Blocks[2].BlockFirstCell = 5, g.Blocks[2].BlockLastCell = 6, g.Blocks[2].BlockShow = 1;
    v.display.PlotVariable = 'g';
    v.display.CurrentBlock = 2;
    EXPECT_EQ(gridPart(m, v), (std::vector<std::string>{"polygon 0 0 0 1 solid 4 199 0 299 0 299 -99 199 -99",
                                                         "line 199 0 299 0 255 0 0 1 solid"}));
    v.display.CurrentBlock = 0;
    g.Blocks[2].BlockShow = 0;  // a hidden block is left out
    EXPECT_EQ(gridPart(m, v).size(), 5u);

    EXPECT_EQ(mapLabelAnchor({Point{0, -10}, Point{1, -11}, Point{2, -11}, Point{3, -11}}), (Point{1, -10}));
}

TEST(MapGridLines, AlgorithmNineSidesOfTheLevelCellAndArmLines) {
    Model m;
    threeColumns(m);
    Grid& g = m.grid;
    m.par.GridAlgorithm = 9;
    g.Ccellw[6] = 0;  // the top cell of column 3 has lost its west neighbour
    ViewState v;
    v.display.PlotVariable = 'v';
    v.display.PlotLevel = 3;  // the top cells
    const auto cyan = [&] {
        std::vector<std::string> out;
        for (const auto& l : gridPart(m, v))
            if (l.find(" 0 255 255 ") != std::string::npos) out.push_back(l);
        return out;
    };
    const auto c = cyan();
    ASSERT_EQ(c.size(), 9u);  // 3 + 2 + 4 sides without a neighbour at the level
    EXPECT_EQ(c[5], "line 199 -99 199 0 0 255 255 1 solid");  // column 3's west side, drawn on its bottom cell's outline
    v.display.PlotLevel = 1;
    EXPECT_EQ(cyan().size(), 8u);

    // Arm lines for g only, through the bed cell's grid indexes, blue.
    for (auto* a : {&g.Cbedcell, &g.Bi, &g.Bj}) a->allocate(0, 6);
    g.Cbedcell[1] = 1, g.Bi[1] = 2, g.Bj[1] = 2;
    g.GridArm9A.allocate(0, 3, 0, 3);
    g.GridArm9B.allocate(0, 3, 0, 3);
    g.GridArm9A(2, 2) = 1;  // east side
    g.GridArm9B(2, 1) = 1;  // south side
    const auto blue = [&] {
        std::vector<std::string> out;
        for (const auto& l : gridPart(m, v))
            if (l.find(" 0 0 255 1") != std::string::npos) out.push_back(l);
        return out;
    };
    EXPECT_EQ(blue().size(), 1u);  // v: the boundary side only
    v.display.PlotVariable = 'g';
    EXPECT_EQ(blue(), (std::vector<std::string>{"line 0 -99 0 0 0 0 255 1 solid", "line 99 0 99 -99 0 0 255 1 solid",
                                                 "line 0 0 99 0 0 0 255 1 solid"}));
}

TEST(MapGridLines, DischargeFaceLabelsOfBottomCells) {
    Model m;
    threeColumns(m);
    Grid& g = m.grid;
    for (auto* a : {&g.Cbedcell, &g.Bi, &g.Bj}) a->allocate(0, 6);
    for (int c = 1; c <= 6; ++c) g.Cbedcell[c] = (c + 1) / 2;  // bed cell k of column k at (k + 1, 2)
    for (int k = 1; k <= 3; ++k) g.Bi[k] = k + 1, g.Bj[k] = 2;
    g.Fcell1.allocate(0, 24);
    g.Fcell2.allocate(0, 24);
    g.Fcell2[g.Csurfw[1]] = 1;  // Fcell1 0: the cell is Fcell2
    g.Fcell1[g.Csurfw[2]] = 2;  // not a bottom cell: skipped
    g.Fcell1[g.Csurfe[5]] = 5;
    DischargeGroup& in = groupOf(m.bc, 1);
    in.GroupQ = 10000;
    in.DgFaces = {g.Csurfw[1], g.Csurfw[2]};
    in.DgNoFaces = 2;
    DischargeGroup& out = groupOf(m.bc, 2);
    out.GroupQ = 1e-8;  // not above 1e-8: no labels
    out.DgFaces = {g.Csurfe[5]};
    out.DgNoFaces = 1;
    ViewState v;
    v.display.PlotVariable = 'n';
    const auto labels = [&] {
        std::vector<std::string> t;
        for (const auto& l : draw(m, v))
            if (l.rfind("text", 0) == 0 && l.find('(') != std::string::npos) t.push_back(l);
        return t;
    };
    EXPECT_EQ(labels(), std::vector<std::string>{"text 34 -39 0 0 128 \"(2,2)\""});
    out.GroupQ = 2e-8;
    v.display.LineColourMode = 2;
    EXPECT_EQ(labels(), (std::vector<std::string>{"text 34 -39 0 64 128 \"(2,2)\"", "text 234 -39 0 64 128 \"(4,2)\""}));
    // After the level text and before the scale bar.
    const auto l = draw(m, v);
    const auto at = [&](const std::string& s) {
        return std::find_if(l.begin(), l.end(), [&](const std::string& x) { return x.find(s) != std::string::npos; }) - l.begin();
    };
    EXPECT_LT(at("\"Level 2\""), at("(2,2)"));
    EXPECT_LT(at("(4,2)"), at("line 10 -35"));
    out.DgNoFaces = 0;  // an empty list
    EXPECT_EQ(labels().size(), 1u);
    g.Bi.release();
    EXPECT_TRUE(labels().empty());
    v.display.PlotVariable = 'g';
    g.Bi.allocate(0, 6);
    EXPECT_TRUE(labels().empty());
}

}  // namespace
}  // namespace vemto
