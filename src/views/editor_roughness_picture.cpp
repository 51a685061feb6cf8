/*
 * Draws the roughness editor. It outlines every column of the drawn blocks and marks each column
 * with a set roughness by a cross, coloured by how it compares with the brush value. It can also
 * join the geodata points by lines, and it writes the picked cell and the brush into two status
 * lines. Every step reads the transform that beginPlanDrawing leaves in v.picture.
 */
#include "views/editor_roughness_picture.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "model/model.h"
#include "runcontrol/run_state.h"
#include "views/canvas.h"
#include "views/editor_marks.h"
#include "views/transform.h"
#include "views/view_state.h"

namespace vemto {

bool roughnessDataMissing(const Model& m) {
    const Parameters& p = m.par;
    const bool given = p.FreeSurfaceOption != 0 || p.TransientSediment != 0 || p.BedRoughnessMode != 0 ||
                       p.WaterLevelFromKoordina != 0 || p.VegetationOption != 0;
    return !given || !m.bed.Broughness.allocated();
}

int roughnessCrossClass(double r, double brush) {
    // The negated test also sends a NaN roughness to class 0, so such a column gets no cross.
    if (!(r >= 1e-8)) return 0;
    // The 1e-20 keeps a zero brush from dividing by zero, and every set roughness then gives a
    // green cross. Example: r 0.03 against brush 0.05 gives q 0.6, blue; r 0.05 gives q 1, red.
    const double q = r / (brush + 1e-20);
    if (q > 0.99 && q < 1.01) return 1;
    return q <= 0.99 ? 2 : 3;
}

namespace {

// The roughness of column (i, j): Broughness of the water column of its bottom cell, 0 without one.
double columnRoughness(const Model& m, long i, long j) {
    const int cell = bottomCellNumber(m.grid, i, j);
    // A column without a bottom cell, or with a cell or water column outside the arrays, reads as
    // roughness 0 and so draws no cross.
    if (cell <= 0 || !m.grid.Cbedcell.contains(cell)) return 0.0;
    const int bed = m.grid.Cbedcell[cell];
    return m.bed.Broughness.contains(bed) ? m.bed.Broughness[bed] : 0.0;
}

// Step 6: the geodata points joined in their order, broken at levels below -1e6.
void drawGeodataLines(Canvas& c, const Model& m, const ViewState& v, const PlanFrame& frame) {
    const InputState& in = m.input;
    const long n = geodataCount(m);
    if (n < 1) return;
    const auto lim = geodataClassLimits(v.display.GeodataZMin, v.display.GeodataZMax);
    const Point start = worldToLogical(v.picture, frame, in.GeodataX[0], in.GeodataY[0]);
    c.moveTo(start.x, start.y);
    for (long k = 1; k < n; ++k) {
        const auto u = static_cast<std::size_t>(k);
        const double z = in.GeodataZ[u];
        c.selectPen(solidPen(geodataClassColour(z, lim), 1));
        const Point p = worldToLogical(v.picture, frame, in.GeodataX[u], in.GeodataY[u]);
        // A level below -1e6 lifts the pen, so the next point starts a new line; each segment
        // takes the colour of its end point's level.
        if (z < -1e6) c.moveTo(p.x, p.y);
        else c.lineTo(p.x, p.y);
    }
}

}  // namespace

void DrawRoughnessEditor(Canvas& c, Model& m, ViewState& v) {
    if (roughnessDataMissing(m)) {
        setStatus(m, kRoughnessDataMessage);
        return;
    }
    // The water columns are numbered when the editor is entered (the shell's Ctrl+R handler), never
    // while painting: without them the columns are outlined without crosses.
    const PlanFrame frame = planFrameOf(v.frames, kModeRoughnessEditor);
    beginPlanDrawing(c, m, v.picture, frame);
    const Grid& g = m.grid;

    if (g.NoBlocks > 0) {
        drawBlockColumns(c, g, v, frame, false);
        std::array<Point, 4> q;
        // Indexed by the cross class; entry 0 is never used because class 0 returns before a pen
        // is chosen.
        static constexpr std::array<Rgb, 4> kCross{kBlack, kRed, kBlue, kGreen};
        const double brush = v.editor.RoughnessBrushValue;
        forEachEditorBlock(g, v.display.CurrentBlock, [&](int, const BlockRecord& r) {
            forEachColumn(r, [&](long i, long j) {
                const int cls = roughnessCrossClass(columnRoughness(m, i, j), brush);
                if (cls == 0 || !columnQuad(g, v.picture, frame, i, j, q)) return;
                c.selectPen(solidPen(kCross[static_cast<std::size_t>(cls)], 1));
                // The two diagonals of the column's quadrilateral form the cross.
                drawLine(c, q[0], q[2]);
                drawLine(c, q[1], q[3]);
            });
        });
    }

    if (v.display.ShowGeodata == 1) drawGeodataLines(c, m, v, frame);

    c.setTextColor(kBlack);
    char t[400];
    std::snprintf(t, sizeof t, "Cells: (%d,%d)          ", v.editor.SelectedI, v.editor.SelectedJ);
    c.textOut(10, -30, cutText(t, 50));
    // The brush is kept in metres and shown in centimetres.
    std::snprintf(t, sizeof t, "Roughness: %lf cm ", 100 * v.editor.RoughnessBrushValue);
    c.textOut(10, -50, cutText(t, 50));
    c.selectPen(Pen{});
}

}  // namespace vemto
