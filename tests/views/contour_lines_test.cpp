#include "views/contour_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/model.h"
#include "support/recorded_curves.h"
#include "views/contour_trace.h"
#include "views/picture.h"
#include "views/recording_canvas.h"
#include "views/view_state.h"

namespace vemto {
namespace {

using test::recordedCurves;
using test::recordedLines;

// Blocks of one-cell columns of 1 m on a structured grid; grid point (i, j) lies at world
// (x(i), j) with x(i) given per block, corner points shared inside a block. The drawing maps one
// metre to 10 logical units from the world origin.
struct Lattice {
    Model m;
    ViewState v;
    PictureResult& p = v.picture;
    int ni, nj;
    Lattice(int ni_, int nj_) : ni(ni_), nj(nj_) {
        Grid& g = m.grid;
        g.GridZ.allocate(0, ni + 1, 0, nj + 1, 0, 1);
        g.ProfileWork1.allocate(0, ni + 1, 0, nj + 1);
        const long cells = static_cast<long>(ni) * nj, points = static_cast<long>(ni + 1) * (nj + 1) * 2;
        for (auto* a : {&g.Cpoint1, &g.Cpoint2, &g.Cpoint3, &g.Cpoint4, &g.Ccelle, &g.Ccellw, &g.Ccelln, &g.Ccells,
                        &g.Ccellt, &g.Ccellb, &g.Cbedcell})
            a->allocate(0, cells);
        g.Px.allocate(0, points);
        g.Py.allocate(0, points);
        p.DrawScale = 10, p.DrawWidth = 400, p.DrawHeight = 200;
        v.contour.NoContourLevels = 1;
    }
    // Adds block b over columns i0..i1, j0..j1 with world x = x0 + (i - i0 + 1) at grid line i.
    void addBlock(int b, int i0, int i1, int j0, int j1, double x0) {
        Grid& g = m.grid;
        g.NoBlocks = b;
        BlockRecord& r = g.Blocks[static_cast<std::size_t>(b)];
        r.BlockIFirst = i0, r.BlockILast = i1, r.BlockJFirst = j0, r.BlockJLast = j1, r.BlockShow = 1;
        r.BlockFirstCell = g.NoCells + 1;
        const auto point = [&](int i, int j) {
            const int pt = ++g.NoPoints;
            g.Px[pt] = x0 + (i - i0 + 1), g.Py[pt] = j;
            return pt;
        };
        std::vector<int> pts(static_cast<std::size_t>((i1 - i0 + 2) * (j1 - j0 + 2)));
        const auto at = [&](int i, int j) -> int& { return pts[static_cast<std::size_t>((i - i0 + 1) * (j1 - j0 + 2) + j - j0 + 1)]; };
        for (int i = i0 - 1; i <= i1; ++i)
            for (int j = j0 - 1; j <= j1; ++j) at(i, j) = point(i, j);
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                const int c = ++g.NoCells;
                g.GridZ(i, j, 0) = c;
                g.Cbedcell[c] = c;
                g.Cpoint1[c] = at(i - 1, j - 1), g.Cpoint2[c] = at(i, j - 1), g.Cpoint3[c] = at(i, j), g.Cpoint4[c] = at(i - 1, j);
                if (i > i0) g.Ccellw[c] = c - 1, g.Ccelle[c - 1] = c;
                if (j > j0) g.Ccells[c] = c - (i1 - i0 + 1), g.Ccelln[c - (i1 - i0 + 1)] = c;
            }
        r.BlockLastCell = g.NoCells;
    }
    void field(const std::function<double(int, int)>& f) {
        for (int i = 0; i <= ni + 1; ++i)
            for (int j = 0; j <= nj + 1; ++j) m.grid.ProfileWork1(i, j) = f(i, j);
    }
    std::vector<std::vector<Point>> draw(const std::vector<double>& levels, DeviceKind kind = DeviceKind::Screen) {
        v.contour.NoContourLevels = static_cast<int>(levels.size());
        for (std::size_t k = 0; k < levels.size(); ++k) v.contour.ContourValues[k] = levels[k];
        last = std::make_unique<RecordingCanvas>(400, 200, kind);
        DrawContourLines(*last, m, v, m.grid.ProfileWork1, 1, PlanFrame{});
        return recordedLines(*last);
    }
    std::unique_ptr<RecordingCanvas> last;
};

TEST(MapContourLines, OneColumnGivesOneStraightLineOfThreePoints) {
    Lattice t(1, 1);
    t.addBlock(1, 1, 1, 1, 1, 0);
    t.field([](int i, int) { return i == 0 ? 0.0 : 10.0; });
    t.draw({5});
    // South side midpoint, the column centre on the diagonal, north side midpoint, in navy.
    ASSERT_EQ(t.last->lines().size(), 1u);
    EXPECT_EQ(t.last->lines()[0], "polyline 0 0 128 1 solid 3 5 0 5 -5 5 -10");
    // A level on a grid-point value starts no line; levels outside the values draw nothing.
    EXPECT_TRUE(t.draw({0, 10, -1, 11}).empty());
    // A grid point that no column reaches (no value) keeps the line out of its triangles: the
    // line entering from the south finds no exit and its one point draws nothing.
    t.m.grid.ProfileWork1(0, 1) = std::nan("");
    EXPECT_TRUE(t.draw({5}).empty());
}

TEST(MapContourLines, ALinearFieldGivesOneStraightLinePerLevelAtItsPlace) {
    Lattice t(7, 5);
    t.addBlock(1, 1, 7, 1, 5, 0);
    t.field([](int i, int j) { return 0.5 * i + 0 * j; });  // 0 .. 3.5 across the block
    const std::vector<double> levels{0.3, 1.25, 2.0 + 1e-9, 3.1};
    const auto lines = t.draw(levels);
    ASSERT_EQ(lines.size(), levels.size());
    for (std::size_t k = 0; k < levels.size(); ++k) {
        const double x = 10 * levels[k] / 0.5;
        ASSERT_EQ(lines[k].size(), 2u * 5 + 1) << k;  // two crossings per row and the top side
        for (const Point& q : lines[k]) EXPECT_LE(std::fabs(q.x - x), 1.0) << k;
        EXPECT_EQ(lines[k].front().y, 0);    // started on the bottom row's south side
        EXPECT_EQ(lines[k].back().y, -50);   // ended on the top row's north side
    }
    // The pens of the levels are the class colours from navy.
    EXPECT_NE(t.last->lines()[0].find(" 0 0 128 1 solid"), std::string::npos);
    EXPECT_NE(t.last->lines().back().find(" 0 255 0 1 solid"), std::string::npos);
}

TEST(MapContourLines, AClosedLineAroundAPeakEndsOnItsFirstPoint) {
    Lattice t(6, 6);
    t.addBlock(1, 1, 6, 1, 6, 0);
    t.field([](int i, int j) { return 10.0 - ((i - 3) * (i - 3) + (j - 3) * (j - 3)); });
    const auto lines = t.draw({7.5});
    ASSERT_EQ(lines.size(), 1u);
    const auto& l = lines[0];
    EXPECT_GT(l.size(), 8u);
    EXPECT_EQ(l.front(), l.back());
    for (const Point& q : l) EXPECT_LE(std::hypot(q.x - 30, q.y + 30), 17.0);  // around the peak at (30, -30)
}

// Block 1 over columns 1..2 and block 2 over columns 5..6 of one row, joined east to west in the
// cells (world x 0..2 and 2..4); between them columns 3 and 4 have no cells. The field is
// x - 3 y; its line 0.5 runs from (0.5, 0) to (3.5, 1) through both blocks.
struct Joined : Lattice {
    Joined() : Lattice(6, 1) {
        addBlock(1, 1, 2, 1, 1, 0);
        addBlock(2, 5, 6, 1, 1, 2);
        Grid& g = m.grid;
        g.Ccelle[2] = 3, g.Ccellw[3] = 2;
        field([](int i, int j) {
            const double x = i <= 2 ? i : i - 2;
            return x - 3.0 * j;
        });
        g.Bi.allocate(0, 4);
        g.Bj.allocate(0, 4);
        const int ci[5] = {0, 1, 2, 5, 6};
        for (int c = 1; c <= 4; ++c) g.Bi[c] = ci[c], g.Bj[c] = 1;
    }
};

TEST(MapContourLines, ALineCrossesIntoAJoinedBlockOnlyThroughTheNeighbourCell) {
    Joined t;
    auto lines = t.draw({0.5});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].front(), (Point{5, 0}));
    EXPECT_EQ(lines[0].back(), (Point{35, -10}));  // on block 2's north side, corners borrowed
    for (const Point& q : lines[0]) EXPECT_LE(std::fabs(q.x - (5 - 3 * q.y)), 4.0);  // both truncated

    // Without the column index of the bed cells the line ends in the ring around block 1, on
    // its east side; block 2 draws its own part.
    t.m.grid.Bi.release();
    t.m.grid.Bj.release();
    lines = t.draw({0.5});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].back(), (Point{20, -5}));

    // A single block with the index: the line ends where it is at the side without a column.
    Joined one;
    one.m.grid.NoBlocks = 1;
    lines = one.draw({0.5});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LT(lines[0].back().x, 20);
}

TEST(MapContourLines, CapsOfStepsAndLines) {
    // A horizontal line through 600 columns: 1000 steps make a line of 1000 points, drawn as a
    // Bezier chain of 898 points and a polyline of the other 103.
    Lattice t(600, 1);
    t.addBlock(1, 1, 600, 1, 1, 0);
    t.field([](int, int j) { return j == 0 ? 0.0 : 10.0; });
    t.draw({5});
    const auto s = recordedCurves(*t.last);
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(s[0].kind, "bezier");
    EXPECT_EQ(s[0].pts.size(), 898u);
    EXPECT_EQ(s[1].kind, "polyline");
    EXPECT_EQ(s[1].pts.size(), 103u);
    EXPECT_EQ(s[0].pts.front(), (Point{6000, -5}));  // from the east side of the last column

    // At most one line per cell of the block and level: two peaks, one cell counted.
    Lattice two(8, 4);
    two.addBlock(1, 1, 8, 1, 4, 0);
    two.field([](int i, int j) { return (j == 2 && (i == 2 || i == 6)) ? 10.0 : 0.0; });
    EXPECT_EQ(two.draw({5}).size(), 2u);
    two.m.grid.Blocks[1].BlockLastCell = two.m.grid.Blocks[1].BlockFirstCell;
    EXPECT_EQ(two.draw({5}).size(), 1u);
    // A block without cells, a hidden block and another current block draw nothing.
    two.m.grid.Blocks[1].BlockLastCell = 0;
    EXPECT_TRUE(two.draw({5}).empty());
    two.m.grid.Blocks[1].BlockLastCell = two.m.grid.NoCells;
    two.v.display.CurrentBlock = 2;
    EXPECT_TRUE(two.draw({5}).empty());
    two.v.display.CurrentBlock = 0;
    two.m.grid.Blocks[1].BlockShow = 0;
    EXPECT_TRUE(two.draw({5}).empty());
}

TEST(MapContourLines, BezierSplitAndTheClipboardCopy) {
    struct Case {
        int n, nb;
    } cases[] = {{1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 4}, {7, 4}, {8, 7}, {10, 7}, {11, 10}, {898, 895}, {899, 898}, {5000, 898}};
    for (const Case& c : cases) EXPECT_EQ(contourBezierPoints(c.n), c.nb) << c.n;

    std::vector<Point> pts;
    for (int k = 0; k < 7; ++k) pts.push_back({k, -k});
    RecordingCanvas screen(10, 10), clip(10, 10, DeviceKind::Clipboard);
    drawContourLine(screen, pts, false);
    drawContourLine(clip, pts, true);
    ASSERT_EQ(screen.lines().size(), 2u);
    EXPECT_EQ(screen.lines()[0], "bezier 0 0 0 1 solid 4 0 0 1 -1 2 -2 3 -3");
    EXPECT_EQ(screen.lines()[1], "polyline 0 0 0 1 solid 4 3 -3 4 -4 5 -5 6 -6");
    ASSERT_EQ(clip.lines().size(), 2u);
    EXPECT_EQ(clip.lines()[0], "polyline 0 0 0 1 solid 4 0 0 1 -1 2 -2 3 -3");
    RecordingCanvas one(10, 10);
    drawContourLine(one, std::span<const Point>(pts).first(1), false);
    EXPECT_TRUE(one.lines().empty());
}

TEST(MapContourLines, TheMapDrawsTheLinesOfItsGridPointField) {
    Lattice t(1, 1);
    t.addBlock(1, 1, 1, 1, 1, 0);
    Grid& g = t.m.grid;
    for (int j = 0; j <= 1; ++j) g.GridZ(0, j, 1) = 0, g.GridZ(1, j, 1) = 10;
    t.v.display.PlotVariable = 'z';
    t.v.display.DisplayMode = kModeMap;
    t.v.contour.NoContourValues = 1;
    t.v.contour.ContourValues[0] = 5;
    RecordingCanvas c(200, 200);
    drawScreen(c, t.m, t.v);
    int found = 0;
    for (const std::string& l : c.lines()) found += l.rfind("polyline 0 0 128 1 solid 3 ", 0) == 0;
    EXPECT_EQ(found, 1);
}

}  // namespace
}  // namespace vemto
