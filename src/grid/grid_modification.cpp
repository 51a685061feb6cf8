#include "grid/grid_modification.h"

#include <algorithm>
#include <cmath>

#include "grid/cell_index.h"
#include "grid/geometry.h"
#include "model/model.h"

namespace vemto {

namespace {

// Lowers point p to at most the water level of grid point (i, j) minus d. Points and grid points
// outside the maps are left alone.
void lowerPoint(Model& m, int p, long i, long j, double d) {
    Grid& g = m.grid;
    const int nk = m.par.NoGridLinesK;
    if (p <= 0 || p > g.Pz.hi() || !g.GridZ.contains(i, j, nk)) return;
    g.Pz[p] = std::fmin(g.Pz[p], g.GridZ(i, j, nk) - d);
}

}  // namespace

void ModifyGrid(Model& m) {
    Grid& g = m.grid;
    const Array1<double>& res = m.flow.Ckinen_res;
    if (!g.Bi.allocated() || !g.Bj.allocated() || !res.allocated() || !g.Cbedcell.allocated()) return;

    // The bed cell of the active range with the largest positive k residual; the first of equal
    // values wins.
    int c = 0;
    double largest = 0.0;
    const int last = std::min({g.CellRangeLast, g.NoCells, static_cast<int>(res.hi())});
    for (int cell = std::max(g.CellRangeFirst, 1); cell <= last; ++cell)
        if (g.Ccellb[cell] == 0 && res[cell] > largest) {
            largest = res[cell];
            c = cell;
        }
    if (c == 0) return;

    const int column = g.Cbedcell[c];
    if (column <= 0 || column > g.Bi.hi()) return;
    const long i = g.Bi[column], j = g.Bj[column];
    const double d = m.par.ModifyGridParam;
    lowerPoint(m, g.Cpoint1[c], i - 1, j - 1, d);
    lowerPoint(m, g.Cpoint2[c], i, j - 1, d);
    lowerPoint(m, g.Cpoint3[c], i, j, d);
    lowerPoint(m, g.Cpoint4[c], i - 1, j, d);

    if (m.par.ModifyGridOn > 1) {
        // The far lower corners of the neighbours.
        if (const int e = g.Ccelle[c]; isCell(g, e)) {
            lowerPoint(m, g.Cpoint2[e], i + 1, j - 1, d);
            lowerPoint(m, g.Cpoint3[e], i + 1, j, d);
        }
        if (const int w = g.Ccellw[c]; isCell(g, w)) {
            lowerPoint(m, g.Cpoint1[w], i - 2, j - 1, d);
            lowerPoint(m, g.Cpoint4[w], i - 2, j, d);
        }
        if (const int s = g.Ccells[c]; isCell(g, s)) {
            lowerPoint(m, g.Cpoint1[s], i - 1, j - 2, d);
            lowerPoint(m, g.Cpoint2[s], i, j - 2, d);
        }
        if (const int n = g.Ccelln[c]; isCell(g, n)) {
            lowerPoint(m, g.Cpoint3[n], i, j + 1, d);
            lowerPoint(m, g.Cpoint4[n], i - 1, j + 1, d);
        }
    }

    metric(m);
    if (m.par.OptionLetterF1 == 'D')
        logf(m, "ModifyGrid algorithm: %d cells, maxresidualcell = %lf\n", c, largest);
}

}  // namespace vemto
