/*
 * Draws the plan outline of the grid block by block. Each cell at the end of its column gets its
 * four screen corners from mapCellCorners and is outlined and labelled. Its sides without a
 * neighbour are then drawn by flow flag, and for algorithm 9 the level and arm sides follow.
 * drawDischargeFaceLabels walks the discharge groups' faces to label bottom cells with their grid
 * indexes. Every lookup goes through entry, so a missing neighbour, surface or corner reads as 0.
 */
#include "views/map_grid_lines.h"

#include <cstdio>

#include "grid/blocks.h"
#include "model/model.h"
#include "runcontrol/group_faces.h"
#include "views/map_arrows.h"
#include "views/plan_map.h"
#include "views/transform.h"
#include "views/view_state.h"

namespace vemto {

namespace {

// An index into an unallocated or short array reads 0, which callers treat as no neighbour,
// surface or corner.
int entry(const Array1<int>& a, int k) { return (a.allocated() && k >= a.lo() && k <= a.hi()) ? a[k] : 0; }
bool has(const Array1<int>& a, int k) { return a.allocated() && k >= a.lo() && k <= a.hi(); }

// One side of a cell outline: the neighbour map and surface map of that side and its two corners
// (0-based indexes into P1..P4), in the order west, east, south, north.
struct Side {
    Array1<int> Grid::*neighbour;
    Array1<int> Grid::*surface;
    int from, to;
};
// West joins P4 to P1 and south joins P1 to P2, so P1 is the corner that the west and south sides
// share; the same holds round the cell.
constexpr Side kSides[4] = {{&Grid::Ccellw, &Grid::Csurfw, 3, 0},
                            {&Grid::Ccelle, &Grid::Csurfe, 1, 2},
                            {&Grid::Ccells, &Grid::Csurfs, 0, 1},
                            {&Grid::Ccelln, &Grid::Csurfn, 2, 3}};

void side(Canvas& c, const std::array<Point, 4>& p, int from, int to) {
    c.moveTo(p[static_cast<std::size_t>(from)].x, p[static_cast<std::size_t>(from)].y);
    c.lineTo(p[static_cast<std::size_t>(to)].x, p[static_cast<std::size_t>(to)].y);
}

// The arm-map entry (i, j) is above 0.
bool arm(const Array2<int>& a, long i, long j) { return a.allocated() && a.contains(i, j) && a(i, j) > 0; }

}  // namespace

bool mapCellCorners(const Model& m, const ViewState& v, const PlanFrame& frame, int c, std::array<Point, 4>& p) {
    const Grid& g = m.grid;
    const Array1<int>* corners[4] = {&g.Cpoint1, &g.Cpoint2, &g.Cpoint3, &g.Cpoint4};
    for (std::size_t k = 0; k < 4; ++k) {
        const int q = entry(*corners[k], c);
        // p can be partly written when this fails; both callers then skip the cell.
        if (q < 1 || !g.Px.allocated() || !g.Py.allocated() || q > g.Px.hi() || q > g.Py.hi()) return false;
        p[k] = worldToLogical(v.picture, frame, g.Px[q], g.Py[q]);
    }
    return true;
}

// Integer division: an x sum of 10 gives 2, and -10 gives -2.
Point mapLabelAnchor(const std::array<Point, 4>& p) {
    return {(p[0].x + p[1].x + p[2].x + p[3].x) / 4, (p[0].y + p[1].y + p[2].y + p[3].y) / 4};
}

void drawMapGridLines(Canvas& c, const Model& m, const ViewState& v, const MapPens& pens, const PlanFrame& frame, int b) {
    const Grid& g = m.grid;
    const DisplayState& d = v.display;
    if (d.CurrentBlock != 0 && d.CurrentBlock != b) return;
    const BlockRecord& r = block(g, b);
    const int flag = m.par.WetDryGridFlag;
    if (flag != 0 && flag != 1) return;
    // A cell is drawn only where this map holds 0: no cell above it with flag 1, none below it
    // with flag 0.
    const Array1<int>& end = flag == 1 ? g.Ccellt : g.Ccellb;
    const char var = d.PlotVariable;
    const bool outline = var == 'X' || var == 'g' || var == 'n';
    const bool algorithm9 = m.par.GridAlgorithm == 9;
    const bool arms = algorithm9 && var == 'g' && g.Cbedcell.allocated();
    const int last = std::min(r.BlockLastCell, g.NoCells);
    for (int cell = std::max(r.BlockFirstCell, 1); cell <= last; ++cell) {
        if (!has(end, cell) || end[cell] != 0) continue;
        std::array<Point, 4> p;
        if (!mapCellCorners(m, v, frame, cell, p)) continue;
        if (outline) {
            c.selectPen(pens.black);
            c.polygon(p);
        }
        const Point a = mapLabelAnchor(p);
        char t[200];
        if (var == 'n') {
            std::snprintf(t, sizeof t, "%5d ", columnCellAtLevel(m, cell, d.PlotLevel));
            c.textOut(a.x - 15, a.y - 6, t);
        } else if (var == 'X' && entry(g.Ctrekant, cell) > 0) {
            std::snprintf(t, sizeof t, "%5d", g.Ctrekant[cell]);
            c.textOut(a.x - 15, a.y - 6, t);
        }

        // Outer sides by the flow flag of their surface.
        if (d.LineColourMode != 0) c.selectPen(pens.black);
        for (const Side& s : kSides) {
            if (entry(g.*s.neighbour, cell) != 0) continue;
            const int surface = entry(g.*s.surface, cell);
            if (!has(g.Fflagflow, surface) || surface < 1) continue;
            const int f = g.Fflagflow[surface];
            if (d.LineColourMode == 0) {
                // Flag 0 takes class pen 1 and flag -1 takes class pen 5.
                if (f != 0 && f != -1) continue;
                c.selectPen(pens.classes[f == 0 ? 1 : 5]);
            } else if (f > 0) {
                continue;
            }
            side(c, p, s.from, s.to);
        }

        if (!algorithm9) continue;
        if (d.LineColourMode == 0) c.selectPen(pens.classes[2]);
        // Sides are tested on the level cell's neighbours but drawn with the drawn cell's corners.
        // A lower level's outer sides therefore appear on the outline of the column's end cell.
        const int level = columnCellAtLevel(m, cell, d.PlotLevel);
        for (const Side& s : kSides)
            if (entry(g.*s.neighbour, level) == 0) side(c, p, s.from, s.to);
        if (!arms) continue;
        if (d.LineColourMode == 0) c.selectPen(pens.classes[1]);
        const int bc = entry(g.Cbedcell, cell);
        if (bc < 1 || !has(g.Bi, bc) || !has(g.Bj, bc)) continue;
        const long i = g.Bi[bc], j = g.Bj[bc];
        // GridArm9A at i - 1 and i marks the west and east sides; GridArm9B at j - 1 and j marks
        // the south and north sides.
        if (arm(g.GridArm9A, i - 1, j)) side(c, p, 3, 0);
        if (arm(g.GridArm9A, i, j)) side(c, p, 1, 2);
        if (arm(g.GridArm9B, i, j - 1)) side(c, p, 0, 1);
        if (arm(g.GridArm9B, i, j)) side(c, p, 2, 3);
    }
}

void drawDischargeFaceLabels(Canvas& c, const Model& m, const ViewState& v, const PlanFrame& frame) {
    const Grid& g = m.grid;
    if (!g.Bi.allocated()) return;
    c.setTextColor(v.display.LineColourMode == 0 ? Rgb{0, 0, 128} : Rgb{0, 64, 128});
    forEachGroup(m.bc, [&](int, const DischargeGroup& d) {
        // The negated test also skips a NaN discharge.
        if (!(d.GroupQ > 1e-8) || d.DgNoFaces <= 0) return;
        for (int n = 0, count = faceCount(d); n < count; ++n) {
            const int s = faceAt(d, n);
            const int f1 = entry(g.Fcell1, s);
            // A face labels its first cell, or else its second, and only when that cell is a
            // bottom cell with a bed cell index.
            const int cell = f1 > 0 ? f1 : entry(g.Fcell2, s);
            if (cell < 1 || !has(g.Ccellb, cell) || g.Ccellb[cell] != 0) continue;
            const int bc = entry(g.Cbedcell, cell);
            if (bc < 1 || !has(g.Bi, bc) || !has(g.Bj, bc)) continue;
            std::array<Point, 4> p;
            if (!mapCellCorners(m, v, frame, cell, p)) continue;
            const Point a = mapLabelAnchor(p);
            char t[200];
            std::snprintf(t, sizeof t, "(%d,%d)", g.Bi[bc], g.Bj[bc]);
            c.textOut(a.x - 15, a.y + 10, t);
        }
    });
}

}  // namespace vemto
