/*
 * Draws the discharge editor picture in a fixed order: the plan transform, the block columns, the
 * geodata diamonds, the discharge-group faces, the crosses of the surface-source cells, the edge
 * labels, the mode line and the reference-cell labels. At the end it puts the default pen back.
 * Each helper checks an index with contains before reading it and skips any face, cell or point it
 * cannot find.
 */
#include "views/editor_discharge_picture.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "model/model.h"
#include "runcontrol/group_faces.h"
#include "views/canvas.h"
#include "views/editor_marks.h"
#include "views/transform.h"
#include "views/view_state.h"

namespace vemto {

namespace {

// The mode lines are formatted into 50 characters.
constexpr int kModeLineRoom = 50;

// A point number is drawable only when it is at least 1 and both of its coordinates are stored.
bool pointOf(const Grid& g, int pt) { return pt >= 1 && g.Px.contains(pt) && g.Py.contains(pt); }

// Step 4: the faces of discharge groups 1..9, by inflow flag and by whether the group is edited.
void drawGroupFaces(Canvas& c, const Model& m, const ViewState& v, const PlanFrame& frame) {
    const Grid& g = m.grid;
    for (int gr = 1; gr <= 9; ++gr) {
        const DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(gr)];
        const bool edited = gr == v.editor.CurrentDischargeGroup;
        // DgInflow values other than 1 and 0 select no pen, so that group's faces use whatever pen
        // the previous step left.
        if (d.DgInflow == 1) c.selectPen(solidPen(edited ? kBlue : kMagenta, 2));
        else if (d.DgInflow == 0) c.selectPen(solidPen(edited ? kGreen : kCyan, 2));
        const int faces = faceCount(d);
        for (int k = 0; k < faces; ++k) {
            const int f = faceAt(d, k);
            // The negated test rejects NaN areas as well as areas of 1e-15 or less.
            if (!g.Farea.contains(f) || !(g.Farea[f] > 1e-15) || !g.Fpoint2.contains(f) || !g.Fpoint4.contains(f))
                continue;
            const int a = g.Fpoint2[f], b = g.Fpoint4[f];
            if (!pointOf(g, a) || !pointOf(g, b)) continue;
            // A face is drawn as the segment from its second point to its fourth.
            drawLine(c, worldToLogical(v.picture, frame, g.Px[a], g.Py[a]), worldToLogical(v.picture, frame, g.Px[b], g.Py[b]));
        }
    }
}

// Step 5: the two diagonals of the lower face of every surface-source cell.
void drawSourceCells(Canvas& c, const Model& m, const ViewState& v, const PlanFrame& frame) {
    const Grid& g = m.grid;
    c.selectPen(solidPen(kRed, 2));
    const auto at = [&](int pt) { return worldToLogical(v.picture, frame, g.Px[pt], g.Py[pt]); };
    for (const SurfaceSourceGroup& s : m.bc.SurfaceSourceGroups) {
        // Clamping the count to the stored cells keeps a negative or oversized SsNoCells from
        // indexing past SsCells.
        const int n = std::clamp(s.SsNoCells, 0, static_cast<int>(s.SsCells.size()));
        for (int k = 0; k < n; ++k) {
            const int cell = s.SsCells[static_cast<std::size_t>(k)];
            if (cell < 1 || !g.Cpoint1.contains(cell) || !g.Cpoint2.contains(cell) || !g.Cpoint3.contains(cell) ||
                !g.Cpoint4.contains(cell))
                continue;
            const std::array<int, 4> p{g.Cpoint1[cell], g.Cpoint2[cell], g.Cpoint3[cell], g.Cpoint4[cell]};
            if (!std::all_of(p.begin(), p.end(), [&](int q) { return pointOf(g, q); })) continue;
            // The segments join points 1–3 and 2–4, which gives an X over the cell.
            drawLine(c, at(p[0]), at(p[2]));
            drawLine(c, at(p[1]), at(p[3]));
        }
    }
}

// Step 6: "[i,j] " at every 10th grid point along the four edges of the shown blocks, where the
// adjacent column has cells.
void drawEdgeIndexes(Canvas& c, const Model& m, const ViewState& v, const PlanFrame& frame) {
    const Grid& g = m.grid;
    const auto label = [&](long i, long j, long ci, long cj) {
        Point at;
        // The label goes at grid point (i, j) but depends on the column (ci, cj) beside it. It is
        // skipped when that column has no bottom cell or when the point cannot be placed.
        if (bottomCellNumber(g, ci, cj) <= 0 || !gridPointAt(g, v.picture, frame, i, j, at)) return;
        char t[48];
        std::snprintf(t, sizeof t, "[%ld,%ld] ", i, j);
        c.textOut(at.x - 15, at.y - 6, t);
    };
    forEachEditorBlock(g, v.display.CurrentBlock, [&](int, const BlockRecord& r) {
        // The lower-j edge puts labels on grid line BlockJFirst - 1, checked against column
        // BlockJFirst. The indexes start at BlockIFirst and step by 10, for example 1, 11, 21.
        for (long i = r.BlockIFirst; i <= r.BlockILast; i += 10) label(i, r.BlockJFirst - 1, i, r.BlockJFirst);
        for (long i = r.BlockIFirst; i <= r.BlockILast; i += 10) label(i, r.BlockJLast, i, r.BlockJLast);
        for (long j = r.BlockJFirst; j <= r.BlockJLast; j += 10) label(r.BlockIFirst - 1, j, r.BlockIFirst, j);
        for (long j = r.BlockJFirst; j <= r.BlockJLast; j += 10) label(r.BlockILast, j, r.BlockILast, j);
    });
}

// Step 7: the mode line of modes 101 and 103.
void drawModeLine(Canvas& c, const Model& m, const ViewState& v) {
    const EditorState& e = v.editor;
    char t[128];
    if (e.EditorMode == kEditorDischargeSide) {
        const int gr = e.CurrentDischargeGroup;
        // A group number outside 0..9 shows 0 faces instead of reading past the group array.
        const int faces = gr >= 0 && gr <= 9 ? m.bc.DischargeGroups[static_cast<std::size_t>(gr)].DgNoFaces : 0;
        std::snprintf(t, sizeof t, "Surf: %6d Group: %1d No: %6d", e.PickedSurface, gr, faces);
        c.textOut(10, -30, cutText(t, kModeLineRoom));
        std::snprintf(t, sizeof t, "Add mode, %6d", e.PickedSurface);
        c.textOut(10, -50, cutText(t, kModeLineRoom));
    } else if (e.EditorMode == kEditorSurfaceSource) {
        const int gr = e.CurrentSurfaceGroup;
        int areas = 0, last = 0;  // a group without areas shows 0 as its last cell
        if (gr >= 0 && gr <= 9) {
            const SurfaceSourceGroup& s = m.bc.SurfaceSourceGroups[static_cast<std::size_t>(gr)];
            areas = s.SsNoCells;
            const int n = std::clamp(s.SsNoCells, 0, static_cast<int>(s.SsCells.size()));
            if (n > 0) last = s.SsCells[static_cast<std::size_t>(n - 1)];
        }
        std::snprintf(t, sizeof t, "Surface, Group: %6d, No: %3d, Surf: %6d ", gr, areas, last);
        c.textOut(10, -30, cutText(t, kModeLineRoom));
    }
}

// Step 8: "G 6: value [i,j] " at the middle of a reference column.
void referenceLabel(Canvas& c, const Model& m, const ViewState& v, const PlanFrame& frame, int value, int i, int j) {
    const Grid& g = m.grid;
    // The column centre is the midpoint of its corners (i - 1, j - 1) and (i, j). For GridX values
    // 10 and 20, x is 15.
    if (!g.GridX.contains(i - 1, j - 1) || !g.GridX.contains(i, j) || !g.GridY.contains(i, j)) return;
    const double x = 0.5 * (g.GridX(i - 1, j - 1) + g.GridX(i, j));
    const double y = 0.5 * (g.GridY(i - 1, j - 1) + g.GridY(i, j));
    const Point at = worldToLogical(v.picture, frame, x, y);
    char t[64];
    std::snprintf(t, sizeof t, "G 6: %d [%d,%d] ", value, i, j);
    c.textOut(at.x - 15, at.y - 6, t);
}

}  // namespace

void DrawDischargeEditor(Canvas& c, Model& m, ViewState& v) {
    const PlanFrame frame = planFrameOf(v.frames, kModeDischargeEditor);
    beginPlanDrawing(c, m, v.picture, frame);
    const Grid& g = m.grid;

    drawBlockColumns(c, g, v, frame, true);

    const DisplayState& d = v.display;
    if (d.ShowGeodata == 1 && m.input.NoGeodataPoints > 0) {
        const auto lim = geodataClassLimits(d.GeodataZMin, d.GeodataZMax);
        const InputState& in = m.input;
        const long n = geodataCount(m);
        // The ShowGeodata and count test above is the only filter besides removal and visibility.
        for (long k = 0; k < n; ++k) {  // every point: the interval does not apply here
            if (geodataRemoved(m, k)) continue;
            const auto u = static_cast<std::size_t>(k);
            const Point at = worldToLogical(v.picture, frame, in.GeodataX[u], in.GeodataY[u]);
            // Points outside the picture (with a margin of 3) are skipped before any pen is made
            // for them.
            if (!markVisible(v.picture, at, 3)) continue;
            // Each point gets a pen in the colour of the class its level falls in, between the
            // display's z limits.
            c.selectPen(solidPen(geodataClassColour(in.GeodataZ[u], lim), 2));
            drawDiamond(c, at);
        }
    }

    drawGroupFaces(c, m, v, frame);
    drawSourceCells(c, m, v, frame);
    // Edge labels need at least one block and legend mode 1.
    if (g.NoBlocks > 0 && d.LegendMode == 1) drawEdgeIndexes(c, m, v, frame);
    drawModeLine(c, m, v);

    // The first reference label needs both a positive switch value and a positive iPres. The
    // magenta text colour is set only here, so the second label keeps whatever text colour is in
    // use when the first is not drawn.
    if (m.par.SurfUpdateSwitch > 0 && m.par.iPres > 0) {
        c.setTextColor(kMagenta);
        referenceLabel(c, m, v, frame, m.par.SurfUpdateSwitch, m.par.iPres, m.par.jPres);
    }
    if (m.par.RefCell2 > 0 && m.bc.iPres2 > 0) referenceLabel(c, m, v, frame, m.par.RefCell2, m.bc.iPres2, m.bc.jPres2);
    // The default pen is selected again so that later drawing does not inherit the editor's pens.
    c.selectPen(Pen{});
}

}  // namespace vemto
