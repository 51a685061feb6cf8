#include "views/contour_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/model.h"
#include "support/recorded_curves.h"
#include "views/picture.h"
#include "views/recording_canvas.h"
#include "views/view_state.h"

namespace vemto {
namespace {

using Drawn = test::RecordedCurve;
std::vector<Drawn> curves(const RecordingCanvas& c) { return test::recordedCurves(c); }

std::vector<Point> allPoints(const RecordingCanvas& c) {
    std::vector<Point> pts;
    for (const Drawn& d : curves(c)) pts.insert(pts.end(), d.pts.begin(), d.pts.end());
    return pts;
}

// Columns of 1 m x 1 m cells along i, the surface at z = NK = 4 for all, column n holding
// depth[n] cells from the surface down; every cell has its own eight corner points. Cu is set per
// cell from its centre level by `value` (letter u shows the speed).
struct Line {
    Model m;
    ViewState v;
    std::vector<std::vector<int>> columns;  // cells from the top down
    Line(const std::vector<int>& depth, const std::function<double(double)>& value) {
        Grid& g = m.grid;
        m.par.NoGridLinesK = 4;
        int cells = 0;
        for (int d : depth) cells += d;
        g.NoCells = cells;
        for (auto* a : {&g.Cpoint1, &g.Cpoint2, &g.Cpoint3, &g.Cpoint4, &g.Cpoint5, &g.Cpoint6, &g.Cpoint7, &g.Cpoint8,
                        &g.Ccelle, &g.Ccellw, &g.Ccelln, &g.Ccells, &g.Ccellt, &g.Ccellb, &g.Cbedcell})
            a->allocate(0, cells);
        for (auto* a : {&g.Cxcenter, &g.Cycenter, &g.Czcenter, &g.Ckdist, &m.flow.Cu, &m.flow.Cv}) a->allocate(0, cells);
        for (auto* a : {&g.Px, &g.Py, &g.Pz}) a->allocate(0, 8 * cells);
        int c = 0, pt = 0;
        for (std::size_t n = 0; n < depth.size(); ++n) {
            columns.emplace_back();
            for (int k = 0; k < depth[n]; ++k) {
                ++c;
                columns[n].push_back(c);
                const double x0 = static_cast<double>(n), zt = 4.0 - k;
                const double xs[8] = {x0, x0 + 1, x0 + 1, x0, x0, x0 + 1, x0 + 1, x0};
                const double ys[8] = {0, 0, 1, 1, 0, 0, 1, 1};
                const double zs[8] = {zt - 1, zt - 1, zt - 1, zt - 1, zt, zt, zt, zt};
                Array1<int>* corner[8] = {&g.Cpoint1, &g.Cpoint2, &g.Cpoint3, &g.Cpoint4, &g.Cpoint5, &g.Cpoint6, &g.Cpoint7, &g.Cpoint8};
                for (int q = 0; q < 8; ++q) {
                    (*corner[q])[c] = ++pt;
                    g.Px[pt] = xs[q], g.Py[pt] = ys[q], g.Pz[pt] = zs[q];
                }
                g.Cxcenter[c] = x0 + 0.5, g.Cycenter[c] = 0.5, g.Czcenter[c] = zt - 0.5, g.Ckdist[c] = 0.5;
                m.flow.Cu[c] = value(zt - 0.5);
                if (k > 0) g.Ccellb[c - 1] = c, g.Ccellt[c] = c - 1;
                if (n > 0 && k < depth[n - 1]) {
                    const int w = columns[n - 1][static_cast<std::size_t>(k)];
                    g.Ccellw[c] = w, g.Ccelle[w] = c;
                }
            }
        }
        v.display.DisplayMode = kModeContourProfile;
        v.display.PlotVariable = 'u';
        v.display.ProfileCell = columns.back().back();  // any cell of the line
    }
    std::unique_ptr<RecordingCanvas> draw(int w, int h, const std::vector<double>& levels) {
        v.contour.NoContourValues = static_cast<int>(levels.size());
        for (std::size_t k = 0; k < levels.size(); ++k) v.contour.ContourValues[k] = levels[k];
        auto c = std::make_unique<RecordingCanvas>(w, h);
        drawScreen(*c, m, v);
        return c;
    }
};

double depthValue(double z) { return z; }

TEST(ContourProfile, AFieldLinearInDepthGivesLevelLinesBentOnlyInTheEndColumns) {
    Line t({4, 4, 4, 4, 4}, depthValue);  // scale 100 per metre on 400 x 300, z = 0 at y = 0
    const auto c = t.draw(400, 300, {1.25, 2.75});
    EXPECT_EQ(t.v.display.ProfileCell, t.columns.back().front());  // moved up to the top cell
    const auto pts = allPoints(*c);
    ASSERT_FALSE(pts.empty());
    bool left = false, right = false;
    for (const Point& p : pts) {
        if (p.x >= 100 && p.x <= 400) {
            // Inner nodes are the mean of four cells: the value is the level itself.
            EXPECT_TRUE(std::abs(p.y + 125) <= 1 || std::abs(p.y + 275) <= 1) << p.x << " " << p.y;
        } else if (p.x == 0 || p.x == 500) {
            // The outer nodes take the cell above: the level lies a quarter metre lower.
            EXPECT_TRUE(std::abs(p.y + 75) <= 1 || std::abs(p.y + 225) <= 1) << p.x << " " << p.y;
            (p.x == 0 ? left : right) = true;
        }
    }
    EXPECT_TRUE(left && right);
    // The outline: a red bed edge and a blue surface edge per column, red walls at both ends.
    int red = 0, blue = 0;
    for (const std::string& l : c->lines()) {
        red += l.rfind("line", 0) == 0 && l.find(" 255 0 0 1 solid") != std::string::npos;
        blue += l.rfind("line", 0) == 0 && l.find(" 0 0 255 1 solid") != std::string::npos;
    }
    EXPECT_EQ(blue, 5);
    EXPECT_EQ(red, 5 + 2 * 4);
    EXPECT_NE(std::find(c->lines().begin(), c->lines().end(), "line 0 0 100 0 255 0 0 1 solid"), c->lines().end());
    // Levels count down from the surface: more grid levels than cells in any column change nothing.
    t.m.par.NoGridLinesK = 11;
    EXPECT_EQ(t.draw(400, 300, {1.25, 2.75})->lines(), c->lines());
}

TEST(ContourProfile, OneColumnAndABedNodeBesideADeeperColumn) {
    // One column: boundaries 1 and 2 both carry the cell above each node: a horizontal line.
    Line one({4}, depthValue);
    for (const Point& p : allPoints(*one.draw(100, 300, {1.25}))) EXPECT_EQ(p.y, -75) << p.x;

    // A column of two cells beside one of four: values 0 above z = 2 and 100 below. The node at the
    // shallow column's bed takes its bottom cell and the cell beside it (0), not the cell below
    // (100), so the level 50 lies half way between z = 1 and z = 2 on both sides of the deep column.
    Line two({2, 4}, [](double z) { return z > 2 ? 0.0 : 100.0; });
    const auto pts = allPoints(*two.draw(100, 300, {50}));
    ASSERT_FALSE(pts.empty());
    for (const Point& p : pts) EXPECT_LE(std::abs(p.y + 150), 1) << p.x;  // the 1e-10 of the means
    EXPECT_EQ(pts.front().x == 100 || pts.back().x == 100, true);
}

TEST(ContourProfile, LevelPensTitleLegendAndTheLettersWithoutLines) {
    Line t({4, 4, 4}, depthValue);
    // Eight levels or more: all black.
    t.v.display.LegendMode = 2;
    auto c = t.draw(400, 300, {0.6, 1, 1.4, 1.8, 2.2, 2.6, 3.0, 3.4});
    ASSERT_FALSE(curves(*c).empty());
    for (const Drawn& d : curves(*c)) EXPECT_EQ(d.pen, "0 0 0");
    EXPECT_NE(std::find(c->lines().begin(), c->lines().end(), "text 10 -20 0 0 128 \"Horiz. velocity, min= 0.6000 m/s, max= 3.4000 m/s\""),
              c->lines().end());
    EXPECT_NE(std::find(c->lines().begin(), c->lines().end(), "text 10 -240 0 0 0 \"Legend\""), c->lines().end());

    // Automatic levels over boundaries 2..N; the first level is navy.
    t.v.contour.NoContourValues = 0;
    RecordingCanvas a(400, 300);
    drawScreen(a, t.m, t.v);
    EXPECT_NEAR(t.v.contour.ContourValues[0], 0.5 + 0.05 * 3, 1e-9);  // nodes run from 0.5 to 3.5
    EXPECT_EQ(t.v.contour.NoContourLevels, 7);
    ASSERT_FALSE(curves(a).empty());
    EXPECT_EQ(curves(a).front().pen, "0 0 128");

    // The component contrast with 4 levels is a flat zero: no line; the vectors draw nothing.
    t.m.wq.Ccomponent.allocate(0, 0, 0, t.m.grid.NoCells);
    t.v.display.PlotVariable = 'x';
    RecordingCanvas x(400, 300);
    drawScreen(x, t.m, t.v);
    EXPECT_TRUE(curves(x).empty());
    EXPECT_FALSE(x.lines().empty());  // the outline is there
    t.v.display.PlotVariable = 'U';
    RecordingCanvas u(400, 300);
    drawScreen(u, t.m, t.v);
    EXPECT_TRUE(u.lines().empty());
    // A letter whose array is absent (no concentrations) draws the outline alone.
    t.v.display.PlotVariable = 'c';
    RecordingCanvas conc(400, 300);
    drawScreen(conc, t.m, t.v);
    EXPECT_TRUE(curves(conc).empty());
    EXPECT_FALSE(conc.lines().empty());
}

TEST(ContourProfile, PrintingFillsThePageHeightInProportionAndACellOutsideTheGridDrawsNoSection) {
    Line t({4, 4, 4, 4, 4}, depthValue);
    t.v.contour.NoContourValues = 1;
    t.v.contour.ContourValues[0] = 1.25;
    // A printable height of 2400 on a 400 x 300 window: H = 1200, W = 1600, pens 2 wide, 400 per metre.
    RecordingCanvas printed(400, 300, DeviceKind::Printer);
    drawPrinted(printed, t.m, t.v, 2400);
    EXPECT_EQ(printed.lines().front(), "origin 0 -1200");
    EXPECT_NE(std::find(printed.lines().begin(), printed.lines().end(), "line 1600 0 2000 0 255 0 0 2 solid"), printed.lines().end());
    // A printable height below the window's (H 200, W 266.7, 66.7 per metre) still draws: the
    // width does not collapse to 0.
    RecordingCanvas small(400, 300, DeviceKind::Printer);
    drawPrinted(small, t.m, t.v, 400);
    EXPECT_NE(std::find(small.lines().begin(), small.lines().end(), "line 0 0 0 -66 255 0 0 1 solid"), small.lines().end());

    // A huge horizontal scale keeps the boundaries within the device range.
    t.v.frames.ProfileScaleH = 1e30;
    RecordingCanvas wide(400, 300);
    drawScreen(wide, t.m, t.v);
    EXPECT_NE(std::find(wide.lines().begin(), wide.lines().end(), "line 1000000000 0 1000000000 -100 255 0 0 1 solid"),
              wide.lines().end());
    t.v.frames.ProfileScaleH = 1;

    t.v.display.ProfileCell = t.m.grid.NoCells + 1;
    RecordingCanvas none(400, 300);
    drawScreen(none, t.m, t.v);
    EXPECT_EQ(none.lines(), std::vector<std::string>{"origin 0 -300"});
}

TEST(ContourProfile, TheControlFilesProfileCellAndDirection) {
    Model m;
    m.par.PlotProfile1 = 5;
    m.par.PlotProfile2 = 1;
    ViewState v;
    applyControlValues(v, m);
    EXPECT_EQ(v.display.ProfileCell, 5);
    EXPECT_EQ(v.display.ProfileDirection, 1);
}

// A rectangular section of n columns and nk levels, 10 units per boundary and level, with node
// values f(k, L).
ContourSection section(int n, int nk, const std::function<double(int, int)>& f) {
    ContourSection s;
    s.resize(n + 1, nk);
    for (int k = 1; k <= n + 1; ++k) s.X[static_cast<std::size_t>(k)] = 10 * (k - 1);
    for (int k = 2; k <= n + 1; ++k) {
        s.mk[static_cast<std::size_t>(k)] = nk;
        for (int L = 0; L <= nk + 1; ++L) {
            const double lo = -10.0 * std::min(std::max(L - 1, 0), nk), hi = -10.0 * std::min(L, nk);
            s.quadY[s.at(k, L)] = {lo, lo, hi, hi};
        }
    }
    for (int k = 1; k <= n + 1; ++k)
        for (int L = 0; L <= nk; ++L) s.nodes[s.at(k, L)] = f(k, L);
    return s;
}

std::vector<std::vector<Point>> traceLines(const ContourSection& s, double level) {
    RecordingCanvas c(100, 100);
    SectionScratch w;
    traceSectionLevel(c, s, level, false, w);
    return test::recordedLines(c);
}

TEST(SectionTracer, ClosedLinesSaddlesAndLinesFromTheBed) {
    // A peak inside: one closed line ending on its first point.
    const auto closed = section(6, 6, [](int k, int L) { return 10.0 - ((k - 4) * (k - 4) + (L - 3) * (L - 3)); });
    RecordingCanvas c(100, 100);
    SectionScratch w;
    traceSectionLevel(c, closed, 7.5, false, w);
    const auto pts = allPoints(c);
    ASSERT_EQ(curves(c).size(), 2u);  // one Bezier chain and its polyline
    EXPECT_EQ(pts.front(), pts.back());

    // A saddle quad (high corners LL and UR): one line in each triangle.
    const auto saddle = section(1, 1, [](int k, int L) { return (k == 1) == (L == 0) ? 10.0 : 0.0; });
    const auto two = traceLines(saddle, 5);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], (std::vector<Point>{{5, 0}, {0, -5}}));
    EXPECT_EQ(two[1], (std::vector<Point>{{5, -10}, {10, -5}}));

    // A line from the bed to the right boundary, started at the bed and drawn in one piece.
    const auto slope = section(3, 3, [](int k, int L) { return L - k; });
    const auto one = traceLines(slope, -2.5);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].size(), 7u);
    EXPECT_EQ(one[0].front(), (Point{15, 0}));
    EXPECT_EQ(one[0].back(), (Point{30, -15}));

    // A start in the surface quad of the last (full) column is traced like any other, and the
    // level goes on: a corner high at the right and one at the left of the surface, two lines.
    const auto corners = section(3, 3, [](int k, int L) { return L == 3 && (k == 1 || k == 4) ? 10.0 : 0.0; });
    const auto both = traceLines(corners, 5);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0], (std::vector<Point>{{30, -25}, {25, -30}}));
    EXPECT_EQ(both[1], (std::vector<Point>{{5, -30}, {5, -25}, {0, -25}}));  // through the diagonal

    // A level on node values starts nothing there; levels outside the values draw nothing.
    EXPECT_TRUE(traceLines(section(2, 2, [](int, int L) { return L; }), 1).empty());
    EXPECT_TRUE(traceLines(section(2, 2, [](int, int) { return 1.0; }), 1).empty());
    EXPECT_TRUE(traceLines(slope, 5).empty());
}

}  // namespace
}  // namespace vemto
