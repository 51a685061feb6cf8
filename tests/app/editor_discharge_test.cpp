#include "app/editor_discharge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/editor_commands.h"
#include "app/editor_state.h"
#include "model/model.h"
#include "views/view_state.h"

namespace vemto {
namespace {

// A plan of ni x nj square water columns of 1 m, nk cells each, drawn at `scale` px per metre in a
// 400 x 300 picture with the world origin at the bottom-left corner. Cells are numbered level by
// level (all bottom cells first), so that the cells of a column are not consecutive: the column
// walk has to follow the cell below. Side surfaces are 10 c + 1 (south), + 2 (east), + 3 (north),
// + 4 (west).
struct Columns {
    Model m;
    ViewState v;
    int ni, nj, nk;
    double scale;
    Columns(int ni_, int nj_, int nk_, double scale_ = 40) : ni(ni_), nj(nj_), nk(nk_), scale(scale_) {
        Grid& g = m.grid;
        const int n = ni * nj * nk;
        g.NoCells = n;
        g.NoPoints = 4 * n;
        m.par.NoGridLinesK = nk + 1;
        for (auto* a : {&g.Ccells, &g.Ccelle, &g.Ccelln, &g.Ccellw, &g.Ccellb, &g.Ccellt, &g.Csurfs, &g.Csurfe,
                        &g.Csurfn, &g.Csurfw, &g.Cpoint1, &g.Cpoint2, &g.Cpoint3, &g.Cpoint4, &g.Ckind})
            a->allocate(0, n);
        g.Cxcenter.allocate(0, n);
        g.Cycenter.allocate(0, n);
        g.Px.allocate(0, 4 * n);
        g.Py.allocate(0, 4 * n);
        for (int a = 0; a < ni; ++a)
            for (int b = 0; b < nj; ++b)
                for (int k = 0; k < nk; ++k) {
                    const int c = cell(a, b, k);
                    g.Ccells[c] = b > 0 ? cell(a, b - 1, k) : 0;
                    g.Ccelln[c] = b + 1 < nj ? cell(a, b + 1, k) : 0;
                    g.Ccellw[c] = a > 0 ? cell(a - 1, b, k) : 0;
                    g.Ccelle[c] = a + 1 < ni ? cell(a + 1, b, k) : 0;
                    g.Ccellb[c] = k > 0 ? cell(a, b, k - 1) : 0;
                    g.Ccellt[c] = k + 1 < nk ? cell(a, b, k + 1) : 0;
                    g.Csurfs[c] = 10 * c + 1, g.Csurfe[c] = 10 * c + 2, g.Csurfn[c] = 10 * c + 3, g.Csurfw[c] = 10 * c + 4;
                    const double xs[4] = {1.0 * a, a + 1.0, a + 1.0, 1.0 * a}, ys[4] = {1.0 * b, 1.0 * b, b + 1.0, b + 1.0};
                    Array1<int>* corners[4] = {&g.Cpoint1, &g.Cpoint2, &g.Cpoint3, &g.Cpoint4};
                    for (int q = 0; q < 4; ++q) {
                        const int p = 4 * (c - 1) + q + 1;
                        (*corners[q])[c] = p;
                        g.Px[p] = xs[q];
                        g.Py[p] = ys[q];
                    }
                    g.Cxcenter[c] = a + 0.5;
                    g.Cycenter[c] = b + 0.5;
                }
        v.picture.DrawScale = scale;
        v.display.DisplayMode = kModeDischargeEditor;
        v.editor.EditorMode = kEditorDischargeSide;
        v.editor.CurrentDischargeGroup = 2;
        group().DgLevelFrom = 1;
        group().DgLevelTo = 151;
    }
    // Cell at level k (0 the bottom) of column (a, b).
    int cell(int a, int b, int k) const { return k * ni * nj + a * nj + b + 1; }
    int top(int a, int b) const { return cell(a, b, nk - 1); }
    DischargeGroup& group() { return m.bc.DischargeGroups[2]; }
    // A press at the world point (x, y) shifted by (dx, dy) device pixels (dy upward).
    MouseOutcome click(double x, double y, int dx = 0, int dy = 0) {
        const int px = static_cast<int>(x * scale) + dx;
        const int py = 300 - (static_cast<int>(y * scale) + dy);
        return editorMouseDown(m, v, px, py, 400, 300);
    }
};

// An open side is picked when its midpoint lies below 50 square pixels away (7 px yes, 8 px no, 5
// and 5 no); a side between two cells never; cells of kind 1 are left out; at a corner the nearer
// side wins, the south side on equal distances.
TEST(DischargeEditor, OpenSideReach) {
    struct Case {
        int dx, dy;
        bool picked;
    } cases[] = {{0, 7, true}, {0, 8, false}, {7, 0, true}, {-8, 0, false}, {5, 4, true}, {5, 5, false}, {0, -7, true}};
    for (const Case& k : cases) {
        Columns t(3, 2, 2);
        t.click(1.5, 0.0, k.dx, k.dy);  // south side of column (1, 0)
        EXPECT_EQ(t.group().DgNoPoints, k.picked ? 1 : 0) << k.dx << " " << k.dy;
        EXPECT_EQ(t.v.editor.PickedSurface, k.picked ? 10 * t.top(1, 0) + 1 : 0);
    }
    {
        Columns t(3, 2, 2);
        t.click(2.0, 0.5);  // the midpoint of the side between columns (1, 0) and (2, 0)
        EXPECT_EQ(t.group().DgNoPoints, 0);
        EXPECT_EQ(t.v.editor.PickedSurface, 0);
        t.m.grid.Ckind[t.top(1, 0)] = 1;
        EXPECT_TRUE(t.click(1.5, 0.0).redraw);
        EXPECT_EQ(t.group().DgNoPoints, 0);
    }
    struct Corner {
        int dx, dy, surface;  // 1 south, 4 west
    } corners[] = {{2, 1, 1}, {1, 2, 4}, {2, 2, 1}};
    for (const Corner& k : corners) {
        Columns t(3, 2, 2, 10);  // 10 px per metre: both sides of the corner cell within reach
        t.click(0.0, 0.0, k.dx, k.dy);
        EXPECT_EQ(t.v.editor.PickedSurface, 10 * t.top(0, 0) + k.surface) << k.dx << " " << k.dy;
    }
}

// NoGridLinesK 11, a column of 10 cells, levels 3 to 5: one click adds the faces of the 7th, 8th and
// 9th cell from the top, in this order, and the side's midpoint; F2 removes the face of level 3 and
// the area point; "Remove all areas" clears the group; with mode 103 neither does anything.
TEST(DischargeEditor, LevelWalkAndRemovals) {
    Columns t(2, 1, 10);
    ASSERT_EQ(t.m.par.NoGridLinesK, 11);
    t.group().DgLevelFrom = 3;
    t.group().DgLevelTo = 5;
    const MouseOutcome out = t.click(0.5, 0.0);
    EXPECT_TRUE(out.redraw);
    EXPECT_TRUE(out.warning.empty());
    const std::vector<int> faces = {10 * t.cell(0, 0, 3) + 1, 10 * t.cell(0, 0, 2) + 1, 10 * t.cell(0, 0, 1) + 1};
    ASSERT_EQ(t.group().DgNoFaces, 3);
    EXPECT_EQ(t.group().DgFaces, faces);
    ASSERT_EQ(t.group().DgNoPoints, 1);
    EXPECT_EQ(t.group().DgPointX[0], 0.5);
    EXPECT_EQ(t.group().DgPointY[0], 0.0);

    t.v.editor.EditorMode = kEditorPick;  // below 101: the command enters mode 101 first
    EXPECT_TRUE(dischargeCommand(t.m, t.v, kCmdRemoveLastArea).redraw);
    EXPECT_EQ(t.v.editor.EditorMode, kEditorDischargeSide);
    EXPECT_EQ(t.group().DgNoFaces, 2);
    EXPECT_EQ(t.group().DgNoPoints, 0);
    EXPECT_EQ(std::vector<int>(t.group().DgFaces.begin(), t.group().DgFaces.begin() + 2),
              std::vector<int>(faces.begin(), faces.begin() + 2));

    t.v.editor.EditorMode = kEditorSurfaceSource;
    dischargeCommand(t.m, t.v, kCmdRemoveAllAreas);
    dischargeCommand(t.m, t.v, kCmdRemoveLastArea);
    EXPECT_EQ(t.v.editor.EditorMode, kEditorSurfaceSource);
    EXPECT_EQ(t.group().DgNoFaces, 2);
    t.v.editor.EditorMode = kEditorDischargeSide;
    dischargeCommand(t.m, t.v, kCmdRemoveAllAreas);
    EXPECT_EQ(t.group().DgNoFaces, 0);
    EXPECT_EQ(t.group().DgNoPoints, 0);
    dischargeCommand(t.m, t.v, kCmdRemoveLastArea);  // an empty group stays empty
    EXPECT_EQ(t.group().DgNoFaces, 0);
}

// A series follows the boundary with the domain on its left and stops at its end: from the south
// side of the west column of a row of five it adds five sides eastward; from the north side of the
// east column five sides westward; "Add areas" picks one side only.
TEST(DischargeEditor, SeriesAlongTheBoundary) {
    struct Case {
        int command;
        double x, y;
        std::vector<double> xs;  // area points' x in order
        double areaY;
    } cases[] = {{kCmdAreaSeries10, 0.5, 0.0, {0.5, 1.5, 2.5, 3.5, 4.5}, 0.0},
                 {kCmdAreaSeries100, 4.5, 2.0, {4.5, 3.5, 2.5, 1.5, 0.5}, 2.0},
                 {kCmdDischargeAddAreas, 2.5, 0.0, {2.5}, 0.0}};
    for (const Case& k : cases) {
        Columns t(5, 2, 3);
        t.v.editor.EditorMode = kEditorPick;
        EXPECT_TRUE(dischargeCommand(t.m, t.v, k.command).redraw);
        EXPECT_EQ(t.v.editor.EditorMode, kEditorDischargeSide);
        t.click(k.x, k.y);
        ASSERT_EQ(t.group().DgNoPoints, static_cast<int>(k.xs.size())) << k.command;
        EXPECT_EQ(t.group().DgPointX, k.xs);
        for (double y : t.group().DgPointY) EXPECT_EQ(y, k.areaY);
        EXPECT_EQ(t.group().DgNoFaces, 3 * static_cast<int>(k.xs.size()));
    }
    Columns t(5, 2, 3);
    t.v.editor.AreaSeriesLength = 3;  // at most three sides
    t.click(0.5, 0.0);
    EXPECT_EQ(t.group().DgNoPoints, 3);
    EXPECT_EQ(t.group().DgFaces.front(), 10 * t.top(0, 0) + 1);
    EXPECT_EQ(t.group().DgFaces.back(), 10 * t.cell(2, 0, 0) + 1);
}

// The rooms: a full area-point list refuses the click with one warning and changes nothing; faces
// beyond the threshold warn once per click; a face beyond the room of 1000000 is not stored.
TEST(DischargeEditor, RoomsAndTheFaceWarning) {
    {
        Columns t(3, 1, 2);
        t.group().DgNoPoints = kAreaPointRoom;
        t.group().DgPointX.assign(kAreaPointRoom, 1.0);
        t.group().DgPointY.assign(kAreaPointRoom, 1.0);
        const MouseOutcome out = t.click(0.5, 0.0);
        EXPECT_EQ(out.warning, listFullWarning("area points of the discharge group", kAreaPointRoom));
        EXPECT_EQ(t.group().DgNoPoints, kAreaPointRoom);
        EXPECT_EQ(t.group().DgNoFaces, 0);
    }
    {
        Columns t(3, 1, 2);
        t.group().DgNoFaces = kFaceWarningSingle;
        t.group().DgFaces.assign(kFaceWarningSingle, 7);
        const MouseOutcome out = t.click(0.5, 0.0);  // two faces: the first fills the list
        EXPECT_EQ(out.warning, "Too many points in section, recompile");
        EXPECT_EQ(t.group().DgNoFaces, kGroupFaceRoom);
        EXPECT_EQ(t.group().DgFaces.back(), 10 * t.top(0, 0) + 1);
        EXPECT_EQ(t.group().DgNoPoints, 1);
    }
    {
        Columns t(3, 1, 2);
        t.group().DgNoFaces = kFaceWarningSeries - 1;
        t.group().DgFaces.assign(kFaceWarningSeries - 1, 7);
        t.v.editor.AreaSeriesLength = 10;
        EXPECT_EQ(t.click(0.5, 0.0).warning, "Too many points in section, recompile");
        EXPECT_EQ(t.group().DgNoFaces, kFaceWarningSeries - 1 + 6);
        t.v.editor.AreaSeriesLength = 0;  // a single pick warns only beyond 999999
        EXPECT_TRUE(t.click(0.5, 0.0).warning.empty());
    }
}

// Surface-source clicks add the top cell whose centre is nearest (pixel sum, the earlier on equal
// distances), the same cell again when clicked again, up to 100 cells; "Remove last area" works in
// mode 103 only; the values go to record 0.
TEST(DischargeEditor, SurfaceSourceCells) {
    Columns t(3, 2, 2);
    dischargeCommand(t.m, t.v, kCmdSourceAddAreas);
    ASSERT_EQ(t.v.editor.EditorMode, kEditorSurfaceSource);
    SurfaceSourceGroup& s = t.m.bc.SurfaceSourceGroups[0];
    t.click(1.5, 1.5, 3, -2);
    t.click(1.5, 1.5);
    t.click(1.0, 1.0);  // equally far from four centres: the first of them in cell order
    EXPECT_EQ(s.SsCells, (std::vector<int>{t.top(1, 1), t.top(1, 1), t.top(0, 0)}));
    EXPECT_EQ(s.SsNoCells, 3);

    t.v.editor.EditorMode = kEditorDischargeSide;
    dischargeCommand(t.m, t.v, kCmdSourceRemoveLast);
    EXPECT_EQ(s.SsNoCells, 3);
    t.v.editor.EditorMode = kEditorSurfaceSource;
    dischargeCommand(t.m, t.v, kCmdSourceRemoveLast);
    EXPECT_EQ(s.SsNoCells, 2);

    s.SsNoCells = kSourceCellRoom;
    s.SsCells.assign(kSourceCellRoom, 1);
    EXPECT_EQ(t.click(0.5, 0.5).warning, listFullWarning("cells of the surface-source group", kSourceCellRoom));
    EXPECT_EQ(s.SsNoCells, kSourceCellRoom);

    DialogForm f = surfaceSourceForm();
    f.set(1013, "4");
    f.set(1012, "2.5");
    t.v.editor.EditorMode = kEditorPick;
    openSurfaceSourceValues(t.v);
    EXPECT_EQ(t.v.editor.EditorMode, kEditorSurfaceSource);
    applySurfaceSource(t.m, t.v, f);
    EXPECT_EQ(s.SsComponent, 4);
    EXPECT_EQ(s.SsInflow, 2.5);
    EXPECT_EQ(t.m.bc.SurfaceSourceGroups[1].SsComponent, 0);
}

// "Values" with group 12 stores nothing and keeps the current group; with group 0 it makes record 0
// the group that clicks add to, and the dialog then starts from record 0's values.
TEST(DischargeEditor, ValuesOfGroupZeroAndOutOfRange) {
    Columns t(2, 1, 2);
    DialogForm f = dischargeForm(t.m, t.v);
    f.set(1008, "12");
    f.set(1011, "3");
    applyDischargeGroup(t.m, t.v, f);
    EXPECT_EQ(t.v.editor.CurrentDischargeGroup, 2);
    for (const DischargeGroup& d : t.m.bc.DischargeGroups) EXPECT_EQ(d.GroupQ, 0.0);
    f.set(1008, "0");
    applyDischargeGroup(t.m, t.v, f);
    ASSERT_EQ(t.v.editor.CurrentDischargeGroup, 0);
    EXPECT_EQ(t.m.bc.DischargeGroups[0].GroupQ, 3000.0);
    t.click(0.5, 0.0);
    EXPECT_EQ(t.m.bc.DischargeGroups[0].DgNoPoints, 1);
    EXPECT_EQ(t.group().DgNoPoints, 0);
    EXPECT_EQ(dischargeForm(t.m, t.v).number(1011), 3.0);
    t.v.editor.CurrentDischargeGroup = 10;  // no such record: the click picks the side only
    EXPECT_TRUE(t.click(0.5, 0.0).warning.empty());
    EXPECT_NE(t.v.editor.PickedSurface, 0);
    EXPECT_EQ(t.m.bc.DischargeGroups[0].DgNoPoints, 1);
}

}  // namespace
}  // namespace vemto
