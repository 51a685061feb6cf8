/*
 * Computes gradients of a per-cell field on grids whose neighbouring water columns are layered
 * differently. ComputeCellGradient takes the vertical derivative from the cells above and below.
 * Horizontally it finds each side's neighbour with NeighbourColumnCell and reads that column's
 * value at the cell's height with InterpolateAtCellLevel. The differences are weighted with the
 * side surfaces' area components.
 */
#include "grid/cell_gradient.h"

#include "grid/cell_index.h"
#include "model/model.h"

namespace vemto {

namespace {

// Area of surface s; 0 where s is no entry of the table, so an absent side adds no weight.
double areaOf(const Array1<double>& area, int s) { return s > 0 && s <= area.hi() ? area[s] : 0.0; }

}  // namespace

int NeighbourColumnCell(const Grid& g, const Array1<int>& side, int c) {
    if (const int n = cellOrZero(g, side[c])) return n;
    if (!g.Cbedcell.allocated() || !g.Bcellb.allocated()) return 0;
    // Fallback: the neighbour on the same side of the bottom cell of c's bed column.
    const int column = g.Cbedcell[c];
    if (column <= 0 || column > g.Bcellb.hi()) return 0;
    const int bottom = cellOrZero(g, g.Bcellb[column]);
    return bottom > 0 ? cellOrZero(g, side[bottom]) : 0;
}

double InterpolateAtCellLevel(const Model& m, const double* values, int c, int n) {
    const Grid& g = m.grid;
    if (!isCell(g, c) || !isCell(g, n)) return 0.0;
    const double zc = g.Czcenter[c];
    if (g.Czcenter[n] == zc) return values[n];
    const bool down = g.Czcenter[n] > zc;
    const Array1<int>& next = down ? g.Ccellb : g.Ccellt;
    if (!isCell(g, next[n])) return values[n];
    // Walk along the column until the level lies between the last two cells, or the column ends.
    int previous = n;
    // The step bound stops the walk even if the column links form a loop.
    for (int steps = 0; steps <= g.NoCells; ++steps) {
        if (down ? zc > g.Czcenter[n] : g.Czcenter[n] > zc) break;
        previous = n;
        n = next[n];
        if (!isCell(g, next[n])) break;
    }
    // Previous and n now bracket zc, or are the column's last two cells so w leaves 0..1 and
    // extrapolates. With Ckdist 0.5 and 0.5 and zc 0.25 from n's centre, w = 0.25.
    const double span = g.Ckdist[n] + g.Ckdist[previous];
    const double w = (down ? zc - g.Czcenter[n] : g.Czcenter[n] - zc) / span;
    return values[previous] * w + (1.0 - w) * values[n];
}

double ComputeCellGradient(const Model& m, const double* values, int direction, int c) {
    const Grid& g = m.grid;
    if (!isCell(g, c) || direction < 1 || direction > 3) return 0.0;
    if (direction == 3) {
        const int b = cellOrZero(g, g.Ccellb[c]), t = cellOrZero(g, g.Ccellt[c]);
        // Central difference over the distance between the centres of b and t.
        if (b > 0 && t > 0) return (values[t] - values[b]) / (2.0 * g.Ckdist[c] + g.Ckdist[b] + g.Ckdist[t]);
        if (b > 0) return (values[c] - values[b]) / (g.Ckdist[c] + g.Ckdist[b]);
        if (t > 0) return (values[t] - values[c]) / (g.Ckdist[c] + g.Ckdist[t]);
        return 0.0;
    }
    auto difference = [&](int up, int low) {
        const double vUp = up > 0 ? InterpolateAtCellLevel(m, values, c, up) : 0.0;
        const double vLow = low > 0 ? InterpolateAtCellLevel(m, values, c, low) : 0.0;
        // Both sides give half the difference, e.g. 4 and 2 give 1. One side gives the one-sided
        // difference against values[c].
        if (up > 0 && low > 0) return (vUp - vLow) * 0.5;
        if (up > 0) return vUp - values[c];
        if (low > 0) return values[c] - vLow;
        return 0.0;
    };
    const double di = difference(NeighbourColumnCell(g, g.Ccelle, c), NeighbourColumnCell(g, g.Ccellw, c));
    const double dj = difference(NeighbourColumnCell(g, g.Ccelln, c), NeighbourColumnCell(g, g.Ccells, c));
    const Array1<double>& area = direction == 1 ? g.FareaX : g.FareaY;
    const double ai = areaOf(area, g.Csurfe[c]) + areaOf(area, g.Csurfw[c]);
    const double aj = areaOf(area, g.Csurfn[c]) + areaOf(area, g.Csurfs[c]);
    return (ai * di + aj * dj) * 0.5 / g.Cvolume[c];
}

}  // namespace vemto
