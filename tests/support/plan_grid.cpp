/*
 * Builds one-layer plan grids for the view tests. makePlanGrid gives every square its own four
 * corner points. makePlanBlock reads NoCells, so it must be called after makePlanGrid to put all
 * cells in one shown block.
 */
#include "support/plan_grid.h"

#include "model/model.h"

namespace vemto::test {

void makePlanGrid(Model& m, const std::vector<PlanSquare>& squares) {
    Grid& g = m.grid;
    const int n = static_cast<int>(squares.size());
    g.NoCells = n;
    g.NoPoints = 4 * n;
    g.Ccellt.allocate(0, n);
    for (auto* a : {&g.Cpoint1, &g.Cpoint2, &g.Cpoint3, &g.Cpoint4}) a->allocate(0, n);
    g.Px.allocate(0, 4 * n);
    g.Py.allocate(0, 4 * n);
    for (int c = 1; c <= n; ++c) {
        const PlanSquare& s = squares[c - 1];
        const double xs[4] = {s.x, s.x + s.side, s.x + s.side, s.x};
        const double ys[4] = {s.y, s.y, s.y + s.side, s.y + s.side};
        Array1<int>* corners[4] = {&g.Cpoint1, &g.Cpoint2, &g.Cpoint3, &g.Cpoint4};
        for (int k = 0; k < 4; ++k) {
            // Squares share no points: square c owns points 4c - 3 to 4c, so square 2 uses 5 to 8.
            const int p = 4 * (c - 1) + k + 1;
            (*corners[k])[c] = p;
            g.Px[p] = xs[k];
            g.Py[p] = ys[k];
        }
        g.Ccellt[c] = 0;
    }
}

void makePlanBlock(Model& m) {
    Grid& g = m.grid;
    g.Ccellb.allocate(0, g.NoCells);
    g.NoBlocks = 1;
    BlockRecord& r = g.Blocks[1];
    r.BlockFirstCell = 1;
    r.BlockLastCell = g.NoCells;
    r.BlockShow = 1;
}

}  // namespace vemto::test
