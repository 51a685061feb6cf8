#include "app/editor_mouse.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "app/display_commands.h"
#include "app/editor_state.h"
#include "model/model.h"
#include "views/view_state.h"

namespace vemto {
namespace {

// A lattice of grid points 0..n in I and J, spacing h metres, drawn at 10 px per metre in a
// 400 x 300 picture with the world origin at the bottom-left corner: point (i, j) lies at client
// pixel (10 h i, 300 - 10 h j).
struct Editor {
    Model m;
    ViewState v;
    double h;
    explicit Editor(int n = 6, double spacing = 1.0) : h(spacing) {
        auto& g = m.grid;
        m.par.NoGridLinesI = n;
        m.par.NoGridLinesJ = n;
        g.GridX.allocate(0, n + 1, 0, n + 1);
        g.GridY.allocate(0, n + 1, 0, n + 1);
        g.GridZ.allocate(0, n + 1, 0, n + 1, 0, 3);
        for (int i = 0; i <= n + 1; ++i)
            for (int j = 0; j <= n + 1; ++j) g.GridX(i, j) = h * i, g.GridY(i, j) = h * j;
        v.picture.DrawWidth = 400;
        v.picture.DrawHeight = 300;
        v.picture.DrawScale = 10;
        v.display.DisplayMode = kModeGridEditor;
    }
    int px(int i) const { return static_cast<int>(10 * h * i); }
    int py(int j) const { return 300 - static_cast<int>(10 * h * j); }
    MouseOutcome down(int x, int y) { return editorMouseDown(m, v, x, y, 400, 300); }
    MouseOutcome up(int x, int y) { return editorMouseUp(m, v, x, y); }
};

// The hit test takes a point 4 px away but not 5 px, in either direction; of two points within
// reach the one with the smaller i (then j) wins.
TEST(EditorMouse, HitTestReachAndOrder) {
    struct Case {
        int dx, dy;
        bool hit;
    } cases[] = {{4, 0, true}, {5, 0, false}, {-4, 0, true}, {-5, 0, false}, {0, 4, true},
                 {0, 5, false}, {0, -4, true}, {4, -4, true}, {-4, 5, false}};
    for (const Case& c : cases) {
        Editor e;
        e.v.editor.SelectedI = -1;
        e.down(e.px(3) + c.dx, e.py(2) + c.dy);
        EXPECT_EQ(e.v.editor.PointHit, c.hit ? 1 : 0) << c.dx << " " << c.dy;
        if (c.hit) {
            EXPECT_EQ(std::make_pair(e.v.editor.SelectedI, e.v.editor.SelectedJ), std::make_pair(3, 2));
        }
        EXPECT_EQ(e.v.editor.MouseDownX, e.px(3) + c.dx);
        EXPECT_EQ(e.v.editor.ClickY, 300 - (e.py(2) + c.dy));
    }
    Editor e(6, 0.5);  // 5 px apart: a click within reach of four points
    e.down(e.px(2) + 3, e.py(2) - 3);  // nearer to (3, 3)
    EXPECT_EQ(std::make_pair(e.v.editor.SelectedI, e.v.editor.SelectedJ), std::make_pair(2, 2));
}

// Mode 1 appends the hit point (again when listed); a full list keeps the point selected, silently.
TEST(EditorMouse, NoMoveClicksAppendUntilTheListIsFull) {
    Editor e;
    e.v.editor.EditorMode = kEditorNoMove;
    EXPECT_TRUE(e.down(e.px(2), e.py(3)).redraw);
    e.down(e.px(2), e.py(3));
    ASSERT_EQ(e.m.par.NoNoMovePoints, 2);
    EXPECT_EQ(e.m.par.NoMoveI[2], 2);
    EXPECT_EQ(e.m.par.NoMoveJ[2], 3);
    EXPECT_TRUE(e.down(e.px(0) + 20, e.py(0) + 20).redraw);  // no hit: redraw only
    EXPECT_EQ(e.m.par.NoNoMovePoints, 2);
    e.m.par.NoNoMovePoints = ParamsKWP::kNoMoveRoom;
    const MouseOutcome out = e.down(e.px(4), e.py(1));
    EXPECT_TRUE(out.warning.empty());
    EXPECT_EQ(e.m.par.NoNoMovePoints, ParamsKWP::kNoMoveRoom);
    EXPECT_EQ(std::make_pair(e.v.editor.SelectedI, e.v.editor.SelectedJ), std::make_pair(4, 1));
}

// A drag moves the point and its connected partners by the pixel distance over DrawScale (screen y
// down); in the discharge editor it moves nothing.
TEST(EditorMouse, DragMovesThePointAndItsPartners) {
    for (const int display : {kModeGridEditor, kModeDischargeEditor}) {
        Editor e;
        e.v.display.DisplayMode = display;
        ASSERT_TRUE(appendConnection(e.m, 5, 2, 5, 2));  // A (5, 5), B (2, 2)
        ASSERT_TRUE(appendConnection(e.m, 2, 1, 2, 4));  // A (2, 2), B (1, 4)
        ASSERT_TRUE(appendConnection(e.m, 3, 4, 3, 4));  // not joined to (2, 2)
        e.down(e.px(2) + 1, e.py(2) - 1);
        ASSERT_EQ(e.v.editor.PointHit, 1);
        const MouseOutcome out = e.up(e.px(2) + 21, e.py(2) - 11);
        const double dx = display == kModeGridEditor ? 2.0 : 0.0, dy = display == kModeGridEditor ? 1.0 : 0.0;
        EXPECT_EQ(out.redraw, display == kModeGridEditor);
        const auto& g = e.m.grid;
        EXPECT_DOUBLE_EQ(g.GridX(2, 2), 2 + dx);
        EXPECT_DOUBLE_EQ(g.GridY(2, 2), 2 + dy);
        EXPECT_DOUBLE_EQ(g.GridX(5, 5), 5 + dx);
        EXPECT_DOUBLE_EQ(g.GridY(5, 5), 5 + dy);
        EXPECT_DOUBLE_EQ(g.GridX(1, 4), 1 + dx);
        EXPECT_DOUBLE_EQ(g.GridY(1, 4), 4 + dy);
        EXPECT_EQ(g.GridX(3, 3), 3.0);
        EXPECT_EQ(g.GridX(4, 4), 4.0);
        EXPECT_EQ(e.v.editor.PointHit, 1);
    }
}

// Dropping on a spot with two points within reach adds two records; the picked point ends on the
// last; a full connection list warns once.
TEST(EditorMouse, DropOnTwoPointsAddsTwoConnections) {
    Editor e(8, 0.5);
    e.v.editor.ConnectPointsMode = 1;
    e.down(e.px(1), e.py(1));
    const MouseOutcome out = e.up(e.px(4) + 3, e.py(4));  // 3 px from (4, 4), 2 px from (5, 4)
    EXPECT_TRUE(out.redraw);
    const auto& g = e.m.grid;
    ASSERT_EQ(g.NoConnections, 2);
    EXPECT_EQ(g.Connections[0], (std::array<int, 4>{1, 4, 1, 4}));
    EXPECT_EQ(g.Connections[1], (std::array<int, 4>{1, 5, 1, 4}));
    EXPECT_EQ(g.GridX(1, 1), g.GridX(5, 4));
    EXPECT_EQ(g.GridY(1, 1), g.GridY(5, 4));
    EXPECT_EQ(e.v.editor.PointHit, 0);

    e.m.grid.NoConnections = kConnectionRoom;
    e.m.grid.Connections.resize(kConnectionRoom);
    e.down(e.px(2), e.py(2));
    const MouseOutcome full = e.up(e.px(4) + 3, e.py(4));
    EXPECT_EQ(full.warning, "The list of connections is full (200 entries)");
    EXPECT_EQ(e.m.grid.NoConnections, kConnectionRoom);
}

// Clockwise corners (world y up) are accepted; counter-clockwise ones warn and restart at corner 1,
// or at corner 3 with partitions.
TEST(EditorMouse, BlockCornersTurningDirection) {
    struct Case {
        int order[4][2];
        int mpi;
        int mode;
    } cases[] = {{{{1, 1}, {1, 5}, {5, 5}, {5, 1}}, 0, kEditorCornersDone},
                 {{{1, 1}, {5, 1}, {5, 5}, {1, 5}}, 0, kEditorCorner1},
                 {{{1, 1}, {5, 1}, {5, 5}, {1, 5}}, 3, kEditorCorner3}};
    for (const Case& c : cases) {
        Editor e;
        e.m.par.MpiNumber = c.mpi;
        e.v.editor.EditorMode = kEditorCorner1;
        MouseOutcome out;
        for (const auto& p : c.order) out = e.down(e.px(p[0]), e.py(p[1]));
        EXPECT_EQ(e.v.editor.EditorMode, c.mode);
        EXPECT_EQ(out.warning.empty(), c.mode == kEditorCornersDone);
        EXPECT_EQ(e.v.editor.CornersAccepted, c.mode == kEditorCornersDone ? 1 : 0);
        EXPECT_NEAR(e.v.editor.BlockCorner[3][0], c.order[3][0], 1e-9);
        EXPECT_NEAR(e.v.editor.BlockCorner[3][1], c.order[3][1], 1e-9);
    }
}

// The brush paints only the cells that exist at the grid's edge; without the bed roughness it paints
// nothing but still selects the cell.
TEST(EditorMouse, RoughnessBrushAtTheGridEdge) {
    for (const bool withBed : {true, false}) {
        Editor e(5);
        auto& g = e.m.grid;
        g.NoCells = 36;
        g.Cbedcell.allocate(0, 36);
        g.Croughness.allocate(0, 36);
        if (withBed) e.m.bed.Broughness.allocate(0, 36);
        for (int i = 0; i <= 5; ++i)
            for (int j = 0; j <= 5; ++j) g.GridZ(i, j, 0) = i * 6 + j, g.Cbedcell(i * 6 + j) = i * 6 + j;
        e.v.editor.EditorMode = kEditorRoughness;
        e.v.editor.RoughnessBrushValue = 0.25;
        e.v.display.RoughnessBrush = 2;
        e.down(e.px(2) - 5, e.py(3) + 5);  // centre of cell (2, 3)
        EXPECT_EQ(std::make_pair(e.v.editor.SelectedI, e.v.editor.SelectedJ), std::make_pair(2, 3));
        std::set<int> painted;
        for (int c = 1; c <= 35; ++c)
            if (g.Croughness(c) == 0.25) painted.insert(c);
        if (withBed) {
            EXPECT_EQ(painted, (std::set<int>{14, 15, 16, 20, 21, 22}));  // i 2..3, j 2..4
            EXPECT_EQ(e.m.bed.Broughness(21), 0.25);
        } else {
            EXPECT_TRUE(painted.empty());
        }
    }
}

// The Roughness menu's brush items paint squares of (2k - 1) x (2k - 1) columns around the cell
// clicked: "225 cells" is brush 7, which paints 13 x 13 = 169 columns.
TEST(EditorMouse, RoughnessBrushItemsPaintTheirSquares) {
    const std::pair<int, int> items[] = {{33065, 1}, {33066, 9}, {33067, 25}, {33068, 49}, {33069, 81}, {33070, 169}};
    for (const auto& [id, columns] : items) {
        Editor e(20);
        auto& g = e.m.grid;
        g.NoCells = 22 * 22;
        g.Cbedcell.allocate(0, g.NoCells);
        g.Croughness.allocate(0, g.NoCells);
        e.m.bed.Broughness.allocate(0, g.NoCells);
        for (int i = 0; i <= 21; ++i)
            for (int j = 0; j <= 21; ++j) g.GridZ(i, j, 0) = i * 22 + j + 1, g.Cbedcell(i * 22 + j + 1) = i * 22 + j + 1;
        displayCommand(e.m, e.v, id);
        e.v.editor.EditorMode = kEditorRoughness;
        e.v.editor.RoughnessBrushValue = 0.25;
        e.down(e.px(10) - 5, e.py(10) + 5);  // centre of cell (10, 10)
        int painted = 0;
        for (int c = 1; c <= g.NoCells; ++c) painted += g.Croughness(c) == 0.25 && e.m.bed.Broughness(c) == 0.25;
        EXPECT_EQ(painted, columns) << id;
    }
}

// Geodata clicks: the five inserted points run from the second end towards the first; adding grows
// the arrays; deleting moves the removal marks with the points.
TEST(EditorMouse, GeodataInsertAddAndDelete) {
    Editor e;
    auto& in = e.m.input;
    in.NoGeodataPoints = 3;
    in.GeodataX = {1, 5, 3};
    in.GeodataY = {1, 1, 4};
    in.GeodataZ = {10, 20, 30};
    in.GeodataRemoved = {0, 1, 0};
    e.v.editor.EditorMode = kEditorInsertFirst;
    e.down(e.px(1), e.py(1));
    EXPECT_EQ(e.v.editor.EditorMode, kEditorInsertSecond);
    e.down(e.px(5), e.py(1));
    EXPECT_EQ(e.v.editor.EditorMode, kEditorInsertFirst);
    ASSERT_EQ(in.NoGeodataPoints, 8);
    const double w[5] = {0.17, 0.33, 0.5, 0.67, 0.83};
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(in.GeodataX[3 + k], w[k] * 1 + (1 - w[k]) * 5, 1e-12);
        EXPECT_NEAR(in.GeodataZ[3 + k], w[k] * 10 + (1 - w[k]) * 20, 1e-12);
        EXPECT_EQ(in.GeodataRemoved[3 + k], 0);
    }
    e.v.editor.EditorMode = kEditorDeleteGeodata;
    e.down(e.px(1), e.py(1));
    ASSERT_EQ(in.NoGeodataPoints, 7);
    EXPECT_EQ(in.GeodataX[0], 5.0);
    EXPECT_EQ(in.GeodataRemoved[0], 1);  // the mark moved with its point
    EXPECT_EQ(in.GeodataRemoved[1], 0);
    e.v.editor.EditorMode = kEditorAddGeodata;
    e.v.display.NewPointLevel = 7.5;
    e.down(e.px(2), e.py(2));
    ASSERT_EQ(in.NoGeodataPoints, 8);
    EXPECT_NEAR(in.GeodataX[7], 2.0, 1e-9);
    EXPECT_EQ(in.GeodataZ[7], 7.5);
}

}  // namespace
}  // namespace vemto
