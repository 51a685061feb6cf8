/*
 * Draws one outlined square per sampled water column of each shown block, coloured by class. Each
 * block is sampled twice on the same lattice: once to find its value range, which also resets
 * v.contour through setLinearLevels, and once to draw with squareClass against that range.
 */
#include "views/map_squares.h"

#include <algorithm>

#include "grid/blocks.h"
#include "model/model.h"
#include "views/map_levels.h"
#include "views/map_values.h"
#include "views/plan_map.h"
#include "views/transform.h"
#include "views/view_state.h"

namespace vemto {

// Extents 30 and 12 give a step of 10; any extent below 6 gives 1.
int squareLatticeStep(long di, long dj) { return std::max(1, static_cast<int>(std::max(di, dj) / 3)); }

bool DrawColourSquares(Canvas& c, const Model& m, ViewState& v, const MapPens& pens, const PlanFrame& frame) {
    bool found = false;
    const Grid& g = m.grid;
    const DisplayState& d = v.display;
    const char letter = d.PlotVariable;
    const bool atPoints = isGridPointLetter(letter);
    for (int b = 1; b <= lastBlock(g); ++b) {
        MapBlockRange br;
        if (!mapBlockRange(m, d, b, br)) continue;
        const long i0 = br.i0, i1 = br.i1, j0 = br.j0, j1 = br.j1;
        const int s = squareLatticeStep(i1 - i0, j1 - j0);
        // Calls f(i, j, value) for every lattice column with cells.
        const auto lattice = [&](auto&& f) {
            for (long i = i0 - 1; i <= i1; i += s)
                for (long j = j0 - 1; j <= j1; j += s) {
                    const int bottom = bottomCell(g, i, j);
                    if (bottom == 0) continue;
                    f(i, j, atPoints ? MapGridPointValue(m, letter, i, j)
                                     : MapCellValue(m, d, letter, squareShownCell(m, bottom, d.PlotLevel)));
                }
        };
        // The range must be complete before any class is taken, hence a separate first pass.
        double lo = 1e20, hi = -1e20;
        lattice([&](long, long, double val) {
            found = true;
            lo = std::min(lo, val);
            hi = std::max(hi, val);
        });
        // Each block overwrites v.contour, so after the loop it holds the last shown block's
        // levels.
        setLinearLevels(v.contour, lo, hi);
        lattice([&](long i, long j, double val) {
            // With no class, the previous pen stays selected, and it is selected even when the
            // square is then skipped.
            if (const auto k = squareClass(val, lo, hi)) c.selectPen(pens.classes[static_cast<std::size_t>(*k)]);
            if (!g.GridX.contains(i - 1, j - 1) || !g.GridX.contains(i, j) || !g.GridY.contains(i - 1, j - 1) ||
                !g.GridY.contains(i, j))
                return;
            const auto at = [&](long a, long bb) { return worldToLogical(v.picture, frame, g.GridX(a, bb), g.GridY(a, bb)); };
            // The square runs from (i, j) through (i-1, j), (i-1, j-1) and (i, j-1) back to (i,
            // j).
            const Point p = at(i, j), w = at(i - 1, j), sw = at(i - 1, j - 1), s0 = at(i, j - 1);
            c.moveTo(p.x, p.y);
            c.lineTo(w.x, w.y);
            c.lineTo(sw.x, sw.y);
            c.lineTo(s0.x, s0.y);
            c.lineTo(p.x, p.y);
        });
    }
    return found;
}

}  // namespace vemto
