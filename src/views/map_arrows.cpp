/*
 * Draws velocity arrows on the plan map, one at the centre of each column's map cell. The arrow
 * shows either the velocity at the plotted level or the velocities of the bed and top cells. A
 * legend arrow and the arrows of the verification records follow. Columns are entered at the end
 * cell of the Ccellt or Ccellb links, as chosen by WetDryGridFlag, and their other cells are
 * reached by walking those links.
 */
#include "views/map_arrows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "grid/blocks.h"
#include "model/model.h"
#include "views/map_grid_lines.h"
#include "views/palette.h"
#include "views/plan_map.h"
#include "views/transform.h"
#include "views/view_state.h"

namespace vemto {

namespace {

// A NaN becomes 0, and other values are clamped to ±1e9 before truncation, so a far tip cannot
// overflow int.
int truncated(double v) { return (v == v) ? static_cast<int>(std::clamp(v, -1e9, 1e9)) : 0; }
int half(long n) { return static_cast<int>(n / 2); }  // toward zero

// The last cell of the walk from `cell` through `next` (Ccellt or Ccellb), at most `steps` steps.
int walk(const Array1<int>& next, int cell, long steps, int noCells) {
    for (long n = 0; n < steps; ++n) {
        // The walk stops at a cell outside the array or at a link outside 1..noCells and returns
        // the last cell it reached.
        if (cell < next.lo() || cell > next.hi()) break;
        const int k = next[cell];
        if (k < 1 || k > noCells) break;
        cell = k;
    }
    return cell;
}

double at(const Array1<double>& a, int cell) { return (cell >= a.lo() && cell <= a.hi()) ? a[cell] : 0.0; }

}  // namespace

void drawArrow(Canvas& c, int xc, int yc, double s, double u, double v) {
    const int xt = truncated(xc + s * u), yt = truncated(yc - s * v);
    const long x = xc, y = yc, X = xt, Y = yt;
    c.moveTo(xc, yc);
    c.lineTo(xt, yt);
    // The barbs sit 3/8 of the shaft back from the tip and 1/8 of it to each side, computed by
    // halvings toward zero. Example: centre (0,0) and tip (80,0) give barbs to (50,10) and
    // (50,-10).
    const int x1 = half(X + half(x + half(x + X + y - Y))), y1 = half(Y + half(y + half(y + Y + X - x)));
    const int x2 = half(X + half(x + half(x + X + Y - y))), y2 = half(Y + half(y + half(y + Y + x - X)));
    c.moveTo(xt, yt);
    c.lineTo(x1, y1);
    c.moveTo(x2, y2);
    c.lineTo(xt, yt);
}

int columnCellAtLevel(const Model& m, int cell, int level) {
    const Grid& g = m.grid;
    // A top-entered column walks down NoGridLinesK - level steps, and otherwise it walks up level
    // - 1 steps from the bottom cell, so level 1 is the bottom cell.
    if (m.par.WetDryGridFlag == 1) return walk(g.Ccellb, cell, static_cast<long>(m.par.NoGridLinesK) - level, g.NoCells);
    return walk(g.Ccellt, cell, static_cast<long>(level) - 1, g.NoCells);
}

void drawMapArrows(Canvas& c, const Model& m, const ViewState& v, const MapPens& pens, const PlanFrame& frame) {
    const Grid& g = m.grid;
    const FlowState& f = m.flow;
    const DisplayState& d = v.display;
    const double s = v.picture.MapVelocityScale * v.frames.VectorScale;
    if (d.LineColourMode == 0) c.selectPen(pens.classes[3]);
    const int step = std::max(1, m.par.OptionF342);  // 0 would not advance
    const bool fromTop = m.par.WetDryGridFlag == 1;
    const Array1<int>& end = fromTop ? g.Ccellt : g.Ccellb;
    const bool mapsThere = end.allocated();
    const Pen bedPens[4] = {pens.classes[3], pens.grey, pens.wideBlack, pens.wideGrey};
    for (int b = 1; mapsThere && b <= lastBlock(g); ++b) {
        const BlockRecord& r = block(g, b);
        if (r.BlockExtra != 0 || r.BlockShow != 1 || (d.CurrentBlock != b && d.CurrentBlock != 0)) continue;
        for (long cell = r.BlockFirstCell; cell <= r.BlockLastCell && cell <= g.NoCells; cell += step) {
            const int cl = static_cast<int>(cell);
            // Only the column's end cell, whose link in `end` is 0, gets an arrow, so each column
            // is drawn once.
            if (cl < 1 || cl > end.hi() || end[cl] != 0) continue;
            std::array<Point, 4> q;
            if (!mapCellCorners(m, v, frame, cl, q)) continue;
            // The sums are taken in long so that four large coordinates cannot overflow.
            const long sx = static_cast<long>(q[0].x) + q[1].x + q[2].x + q[3].x;
            const long sy = static_cast<long>(q[0].y) + q[1].y + q[2].y + q[3].y;
            const int xc = static_cast<int>(0.25 * static_cast<double>(sx)), yc = static_cast<int>(0.25 * static_cast<double>(sy));
            if (d.PlotVariable == 'V') {
                const int k = columnCellAtLevel(m, cl, d.PlotLevel);
                drawArrow(c, xc, yc, s, at(f.Cu, k), at(f.Cv, k));
            } else {
                const long whole = g.NoCells;
                // A walk of NoCells steps runs to the column's far end.
                const int bed = fromTop ? walk(g.Ccellb, cl, whole, g.NoCells) : cl;
                const int top = fromTop ? cl : walk(g.Ccellt, cl, whole, g.NoCells);
                c.selectPen(bedPens[std::clamp(d.LineColourMode, 0, 3)]);
                drawArrow(c, xc, yc, s, at(f.Cu, bed), at(f.Cv, bed));
                // The top arrow is drawn in black after the bed arrow, so it lies over it.
                c.selectPen(pens.black);
                drawArrow(c, xc, yc, s, at(f.Cu, top), at(f.Cv, top));
            }
        }
    }

    if (d.LegendMode == 1 && v.picture.MapVelocityScale > 1e-10) {
        c.selectPen(pens.classes[5]);
        c.setTextColor(kRed);
        c.moveTo(10, -150);
        c.lineTo(70, -150);
        c.lineTo(50, -140);
        c.moveTo(50, -160);
        c.lineTo(70, -150);
        char t[64];
        // The legend arrow is 60 units long, so the label is the speed that draws 60 units at this
        // scale.
        std::snprintf(t, sizeof t, "%7.4lf m/s", 60 / (v.frames.VectorScale * v.picture.MapVelocityScale + 1e-15));
        c.textOut(10, -180, t);
    }
    if (!v.verify.records.empty()) {
        c.selectPen(pens.classes[5]);
        for (const VerifyRecord& r : v.verify.records) {
            const Point q = worldToLogical(v.picture, frame, r.x, r.y);
            // A record's first two values are its u and v; a missing value counts as 0.
            const double u = r.values.size() > 0 ? r.values[0] : 0.0, w = r.values.size() > 1 ? r.values[1] : 0.0;
            drawArrow(c, q.x, q.y, s, u, w);
        }
    }
}

}  // namespace vemto
