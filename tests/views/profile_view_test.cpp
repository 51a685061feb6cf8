#include "views/profile_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "model/model.h"
#include "support/section_grid.h"
#include "views/picture.h"
#include "views/recording_canvas.h"
#include "views/view_state.h"

namespace vemto {
namespace {

struct Drawn {
    std::vector<std::string> lines;
    // Record lines of a kind ("line", "polygon", "text") drawn in colour "R G B".
    int count(const std::string& kind, const std::string& rgb = "") const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            if (l.rfind(kind + " ", 0) != 0) return false;
            if (rgb.empty()) return true;
            return kind == "line" ? wordsFrom(l, 5, 3) == rgb : wordsFrom(l, 1, 3) == rgb;
        }));
    }
    static std::string wordsFrom(const std::string& l, int first, int n) {
        std::istringstream in(l);
        std::string w, out;
        for (int k = 0; in >> w && k < first + n; ++k)
            if (k >= first) out += (out.empty() ? "" : " ") + w;
        return out;
    }
    // The numbers of a record line.
    static std::vector<int> numbers(const std::string& l) {
        std::istringstream in(l);
        std::string w;
        std::vector<int> out;
        in >> w;
        while (in >> w) {
            try {
                out.push_back(std::stoi(w));
            } catch (...) {
            }
        }
        return out;
    }
};

Drawn draw(Model& m, ViewState& v, int w = 1000, int h = 500) {
    v.display.DisplayMode = kModeProfile;
    RecordingCanvas c(w, h);
    drawScreen(c, m, v);
    return {c.lines()};
}

constexpr const char* kRed = "255 0 0";
constexpr const char* kGreen = "0 255 0";
constexpr const char* kBlue = "0 0 255";

TEST(ProfileView, OutlineOfAStraightLineAndTheBlankLetters) {
    Model m;
    test::makeSection(m, {3, 3, 3, 3});
    ViewState v;
    v.display.ProfileCell = 6;  // the top cell of the second column
    v.display.ProfileDirection = 5;
    v.display.PlotVariable = 'g';
    draw(m, v);
    EXPECT_EQ(v.display.ProfileDirection, 1);
    EXPECT_EQ(v.display.ProfileCell, 4);  // moved to its column's bottom cell

    v.display.ProfileDirection = 0;
    const Drawn g = draw(m, v);
    EXPECT_EQ(g.count("polygon"), 12);       // one per cell
    EXPECT_EQ(g.count("line", kBlue), 4);    // one surface edge per column
    EXPECT_EQ(g.count("line", kRed), 4 + 6); // a bed edge per column, a wall edge per end-column cell
    EXPECT_EQ(g.count("line", kGreen), 0);
    // The first column's polygons start at the left offset, columns are 10 m wide at 1000 units per
    // 30 m (the reference block's extent), the bed at y = 0 and 1 m at ScaleV = 1000/30 units.
    EXPECT_EQ(g.lines[0], "origin 0 -500");
    EXPECT_NE(std::find(g.lines.begin(), g.lines.end(), "polygon 0 0 0 1 solid 4 0 0 333 0 333 -33 0 -33"), g.lines.end());

    // n writes each cell's number left of and above the mean of its corners; G marks a sliding
    // cell (CslideState above 1) with four black lines from that mean to its corners.
    v.display.PlotVariable = 'n';
    const Drawn n = draw(m, v);
    EXPECT_EQ(n.count("text"), 12 + 2);
    EXPECT_NE(std::find(n.lines.begin(), n.lines.end(), "text 151 -22 0 0 0 \"    1 \""), n.lines.end());
    v.display.PlotVariable = 'G';
    const int plain = draw(m, v).count("line", "0 0 0");
    m.bed.CslideState.allocate(0, m.grid.NoCells);
    m.bed.CslideState[5] = 2;
    m.bed.CslideState[6] = 1;
    EXPECT_EQ(draw(m, v).count("line", "0 0 0"), plain + 4);

    for (char letter : std::string("abfmrstvyzFLNjl")) {
        v.display.PlotVariable = letter;
        EXPECT_TRUE(draw(m, v).lines.empty()) << letter;
    }
}

TEST(ProfileView, PlotRangesBlockLinesAndTheirEnds) {
    Model m;
    test::makeSection(m, {2, 2, 2, 2, 2, 2}, 3);
    ViewState v;
    v.display.PlotVariable = 'g';
    v.frames.ProfileOffsetX = 0.1;
    m.par.PlotRange = {-1, 0, 0, 0};
    const Drawn d = draw(m, v);
    EXPECT_EQ(d.count("polygon"), 36);
    // Every block's line starts at the left offset (x 100): its first column's two cells.
    int atOffset = 0;
    for (const std::string& l : d.lines)
        if (l.rfind("polygon", 0) == 0 && Drawn::numbers(l)[5] == 100 && Drawn::numbers(l)[11] == 100) ++atOffset;
    EXPECT_EQ(atOffset, 6);

    // A range whose last I lies inside the line: both passes end at its column (i = 4), on the line
    // of its first J, and ProfileCell becomes the first column's bottom cell.
    m.par.PlotRange = {3, 4, 3, 3};
    v.display.PlotVariable = 'u';
    const Drawn u = draw(m, v);
    EXPECT_EQ(v.display.ProfileCell, 12 + 3);
    EXPECT_EQ(u.count("line", kBlue), 2);
    int axes = 0;  // the closing line up each column's axis
    for (const std::string& l : u.lines) {
        const auto n = Drawn::numbers(l);
        if (l.rfind("line", 0) == 0 && Drawn::wordsFrom(l, 5, 3) == kGreen && n[0] == n[2] && n[1] == 0 && n[3] < 0) ++axes;
    }
    EXPECT_EQ(axes, 2);

    // A cell outside the grid draws the scale bars alone.
    m.par.PlotRange = {0, 0, 0, 0};
    v.display.ProfileCell = 999;
    const Drawn out = draw(m, v);
    EXPECT_EQ(out.count("polygon") + out.count("line", kBlue) + out.count("line", kGreen), 0);
    EXPECT_EQ(out.count("text"), 2);
}

TEST(ProfileView, ExtentOnlyGrowsAndCurvesOfOneCellAndOfUPlusV) {
    Model m;
    test::makeSection(m, {3, 1, 3, 3});
    ViewState v;
    v.display.PlotVariable = 'u';
    v.display.ProfileCell = 1;
    for (int c = 1; c <= m.grid.NoCells; ++c) {
        m.flow.Cu[c] = 0.5;
        m.flow.Cv[c] = -0.5;  // u + v = 0: every value point lies on its column's axis
    }
    const Drawn d = draw(m, v);
    EXPECT_DOUBLE_EQ(v.picture.ProfileMaxExtent, 30 + 1e-20);
    // Per column: cells - 1 segments and four closing lines; the one-cell column only the closing lines.
    EXPECT_EQ(d.count("line", kGreen), 2 + 0 + 2 + 2 + 4 * 4);
    for (const std::string& l : d.lines)
        if (l.rfind("line", 0) == 0 && Drawn::wordsFrom(l, 5, 3) == kGreen) {
            const auto n = Drawn::numbers(l);
            EXPECT_EQ(n[0], n[2]) << l;  // all on the axis
        }

    // The largest value, Cu 1 of one cell, is Ucol = 0.5 W / NoGridLinesI = 500 / 6 wide.
    m.flow.Cu[2] = 1;
    m.flow.Cv[2] = 0;
    const Drawn one = draw(m, v);
    const int xm = (0 + 333) / 2;
    const int y1 = -static_cast<int>(0.5 * (1000.0 / 30)), y2 = -static_cast<int>(1.5 * (1000.0 / 30));
    const std::string segment = "line " + std::to_string(xm) + " " + std::to_string(y1) + " " + std::to_string(xm + 83) + " " +
                                std::to_string(y2) + " 0 255 0 1 solid";
    EXPECT_NE(std::find(one.lines.begin(), one.lines.end(), segment),
              one.lines.end());

    Model small;
    test::makeSection(small, {1, 1});
    draw(small, v);
    EXPECT_DOUBLE_EQ(v.picture.ProfileMaxExtent, 30 + 1e-20);  // the smaller grid keeps the scale
}

TEST(ProfileView, ArrowsFollowTheSideNormalAndPensFollowLineColourMode) {
    Model m;
    test::makeSection(m, {1, 1});
    ViewState v;
    v.display.PlotVariable = 'V';
    v.display.ProfileCell = 1;
    m.flow.Cu[1] = 1;
    m.flow.Cu[2] = 1;
    m.grid.FbedVecX[2 * 2] = 0;   // cell 2: east normal (0, 1), area 0: the west one, (-1, 0), counts
    m.grid.FbedVecY[2 * 2] = 1;
    m.grid.Farea[2 * 2] = 0;
    m.grid.FbedVecX[2 * 2 - 1] = -1;
    m.flow.Cw[1] = 0.5;
    const Drawn d = draw(m, v);
    // Ucol = 500 / 4 = 125 units per Vmax 1; centres at (500, -50) and (1500, -50) for 1000 units
    // per 10 m and 100 per 1 m.
    std::vector<std::string> shafts;
    for (const std::string& l : d.lines)
        if (l.rfind("line", 0) == 0 && Drawn::wordsFrom(l, 5, 3) == kGreen) shafts.push_back(l);
    ASSERT_EQ(shafts.size(), 6u);
    EXPECT_EQ(shafts[0], "line 500 -50 625 -112 0 255 0 1 solid");
    // The barbs 3/8 back from the tip and 1/8 to either side, by truncating halvings.
    EXPECT_EQ(shafts[1], "line 625 -112 585 -73 0 255 0 1 solid");
    EXPECT_EQ(shafts[2], "line 570 -104 625 -112 0 255 0 1 solid");
    EXPECT_EQ(shafts[3], "line 1500 -50 1375 -50 0 255 0 1 solid");

    // With LineColourMode 1 edges, arrows and curves take the pen selected last (black).
    v.display.LineColourMode = 1;
    for (char letter : {'V', 'u'}) {
        v.display.PlotVariable = letter;
        const Drawn b = draw(m, v);
        EXPECT_EQ(b.count("line", kRed) + b.count("line", kGreen) + b.count("line", kBlue), 0) << letter;
        EXPECT_GT(b.count("line", "0 0 0"), 8) << letter;
    }
}

TEST(ProfileView, PrintingLegendAndTime) {
    Model m;
    test::makeSection(m, {2, 2, 2});
    ViewState v;
    v.display.PlotVariable = 'V';
    v.display.ProfileCell = 1;
    v.display.DisplayMode = kModeProfile;
    RecordingCanvas p(1000, 500, DeviceKind::Printer);
    drawPrinted(p, m, v, 6000);  // PrintScale 3000: pens 3 wide, the page 6000 x 3000
    EXPECT_EQ(p.lines()[0], "origin 0 -3000");
    EXPECT_EQ(p.lines()[1], "line 10 -30 910 -30 0 0 0 3 solid");

    m.par.FreeSurfaceOption = 9;
    for (int mode : {1, 2, 3}) {
        v.display.LegendMode = mode;
        const Drawn d = draw(m, v);
        const bool time = std::any_of(d.lines.begin(), d.lines.end(), [](const std::string& l) { return l.find("Time:") != std::string::npos; });
        const bool arrow = std::find(d.lines.begin(), d.lines.end(), "line 10 -150 70 -150 255 0 0 1 solid") != d.lines.end();
        EXPECT_EQ(time, mode == 1);
        EXPECT_EQ(arrow, mode == 1);
    }
}

TEST(ProfileView, BedLayersWetDryColumnsAndAbsentArrays) {
    Model m;
    test::makeSection(m, {2, 2});
    ViewState v;
    v.display.PlotVariable = 'u';
    v.display.ProfileCell = 1;
    // Two bed layers under each column: layer 1 (0.5 m) mostly size 2, layer 0 (1 m) mostly size 3.
    m.par.TransientSediment = 3;
    m.par.NoSizes = 3;
    m.bed.BnoLayers.allocate(0, 2);
    m.bed.BSedDistrib.allocate(0, 2, 0, 3, 0, 2);
    for (int bc = 1; bc <= 2; ++bc) {
        m.bed.BnoLayers[bc] = 1;
        m.bed.BSedDistrib(1, 0, bc) = 0.5;
        m.bed.BSedDistrib(1, 2, bc) = 0.7;
        m.bed.BSedDistrib(1, 3, bc) = 0.3;
        m.bed.BSedDistrib(0, 0, bc) = 1.0;
        m.bed.BSedDistrib(0, 3, bc) = 1.0;
    }
    const Drawn d = draw(m, v);
    EXPECT_EQ(d.count("polygon", kBlue), 2);
    EXPECT_EQ(d.count("polygon", "0 255 255"), 2);
    EXPECT_EQ(d.count("line", "0 255 255"), 2 * 4);  // four hatch lines per layer
    // The upper layer hangs from the bed line (y 0) 0.5 m down at 100 units per m.
    EXPECT_NE(std::find(d.lines.begin(), d.lines.end(), "polygon 0 0 255 1 solid 4 0 0 1000 0 1000 50 0 50"), d.lines.end());
    // The layers stack by their thicknesses: the lower one hangs from the upper one's lower edge
    // 1 m further down.
    EXPECT_NE(std::find(d.lines.begin(), d.lines.end(), "polygon 0 255 255 1 solid 4 0 50 1000 50 1000 150 0 150"), d.lines.end());

    // A wet/dry grid starts the column at its top cell.
    m.par.TransientSediment = 0;
    m.par.WetDryGridFlag = 1;
    v.display.PlotVariable = 'g';
    const Drawn w = draw(m, v);
    EXPECT_EQ(v.display.ProfileCell, 2);
    EXPECT_EQ(w.count("polygon"), 4);
    // Its curves run from the cell below the top cell down: one segment and four closing lines
    // per column of two cells.
    v.display.PlotVariable = 'u';
    const Drawn wu = draw(m, v);
    EXPECT_EQ(wu.count("line", kGreen), 2 * (1 + 4));
    EXPECT_NE(std::find(wu.lines.begin(), wu.lines.end(), "line 625 -50 625 -150 0 255 0 1 solid"), wu.lines.end());

    // Letters whose arrays are absent draw the outline without curves.
    m.par.WetDryGridFlag = 0;
    v.display.PlotVariable = 'c';
    const Drawn c = draw(m, v);
    EXPECT_EQ(c.count("line", kBlue), 2);
    EXPECT_EQ(c.count("line", kGreen), 0);

    // A size above NoSizes reads the last size, for the maximum as for the curve: the largest
    // concentration spans Ucol = 0.5 W / NoGridLinesI = 125 units from the axis (x 500, 1500).
    m.sed.Cconc.allocate(0, 3, 0, m.grid.NoCells);
    m.sed.Cconc(3, 2) = 0.02;
    m.sed.Cconc(3, 1) = 0.01;
    v.display.PlotSize = 7;
    const Drawn k = draw(m, v);
    EXPECT_NE(std::find(k.lines.begin(), k.lines.end(), "line 562 -50 625 -150 0 255 0 1 solid"), k.lines.end());
}

TEST(ProfileView, GroundwaterAndSlideLinesOfASpecialBlock) {
    Model m;
    test::makeSection(m, {1, 1, 1}, 2);
    m.grid.Blocks[2].BlockSpecial = 1;  // the pass block (the last one) is the slide block
    ViewState v;
    v.display.PlotVariable = 'g';
    v.display.ProfileCell = 1;
    m.par.GroundwaterMode = 1;
    const Drawn without = draw(m, v);  // no groundwater levels: no line
    EXPECT_EQ(without.count("line", "0 255 255"), 0);
    EXPECT_EQ(without.count("line", kBlue), 0);  // the special block's surface is red
    EXPECT_EQ(without.count("line", kRed), 3 + 3 + 2);

    m.bed.Bgroundwater.allocate(0, 6);
    for (int bc = 1; bc <= 3; ++bc) m.bed.Bgroundwater[bc] = 0.4 + 0.1 * bc;
    // The reference block is block 2 in a slide run; the slide line joins the bed levels of the
    // grid points at the columns' left edges, (i - 1, j - 1) of each column's bed cell.
    m.par.SlideSwitch = 1;
    m.grid.GridPointFields.allocate(0, 4, 0, 5, 0, 4);
    for (int i = 0; i <= 5; ++i) m.grid.GridPointFields(0, i, 1) = 0.1 * i;
    const Drawn d = draw(m, v);
    // 50 units per m: columns of 500, levels 0.5 and 0.6 at 25 and 30 above the bed.
    EXPECT_EQ(d.count("line", "0 255 255"), 2);
    EXPECT_NE(std::find(d.lines.begin(), d.lines.end(), "line 250 -25 750 -30 0 255 255 1 solid"), d.lines.end());
    EXPECT_EQ(d.count("line", kGreen), 2);
    EXPECT_NE(std::find(d.lines.begin(), d.lines.end(), "line 0 -5 500 -10 0 255 0 1 solid"), d.lines.end());
    EXPECT_NE(std::find(d.lines.begin(), d.lines.end(), "line 500 -10 1000 -15 0 255 0 1 solid"), d.lines.end());
}

TEST(ProfileView, LinesAlongJAndRangesBridgingAMissingNeighbour) {
    Model m;
    test::makeSection(m, {2, 2}, 3);
    ViewState v;
    v.display.PlotVariable = 'g';
    v.display.ProfileDirection = 1;
    v.display.ProfileCell = 8;  // row 2, column i = 3, upper cell
    v.frames.ProfileScaleH = 0.5;
    const Drawn j = draw(m, v);
    EXPECT_EQ(v.display.ProfileCell, 7);
    // Three columns (rows 1 to 3), each as wide as corner 1 to corner 2 (10 m, 500 units).
    EXPECT_EQ(j.count("polygon"), 6);
    EXPECT_EQ(j.count("line", kBlue), 3);
    EXPECT_EQ(j.count("line", kRed), 3 + 2 + 2);  // bed edges, the south and north walls
    EXPECT_NE(std::find(j.lines.begin(), j.lines.end(), "polygon 0 0 0 1 solid 4 1000 -100 1500 -100 1500 -200 1000 -200"),
              j.lines.end());

    // A line cut between columns 3 and 4: the plain line ends there, a range bridges the gap on
    // the next grid line and ends after its last I.
    Model c;
    test::makeSection(c, {2, 2, 2, 2});
    for (int cell : {3, 4}) c.grid.Ccelle[cell] = 0;
    for (int cell : {5, 6}) c.grid.Ccellw[cell] = 0;
    ViewState w;
    w.display.PlotVariable = 'g';
    w.display.ProfileCell = 1;
    EXPECT_EQ(draw(c, w).count("polygon"), 4);
    c.par.PlotRange = {2, 5, 2, 2};
    EXPECT_EQ(draw(c, w).count("polygon"), 8);
    c.par.PlotRange = {2, 4, 2, 2};
    EXPECT_EQ(draw(c, w).count("polygon"), 6);
}

}  // namespace
}  // namespace vemto
