// The walk along a water column through the vertical neighbour maps: the top and the bottom cell
// of the column of a cell, and the cell a neighbour map gives through a possibly missing cell.
#pragma once

#include "grid/cell_index.h"
#include "grid/grid_model.h"

namespace vemto {

// The cell that map gives for c; 0 where c is no row of the map or the map holds no cell (0 or a
// negative boundary mark).
inline int via(const Array1<int>& map, int c) {
    if (c <= 0 || !map.contains(c)) return 0;
    const int n = map[c];
    return n > 0 ? n : 0;
}

// The top cell of the column of cell c, 0 when c is no cell in use. The walk follows Ccellt while
// it leads to a cell in use and takes at most NoCells steps, so a broken link cannot trap it.
inline int topCellOf(const Grid& g, int c) {
    if (!isCell(g, c)) return 0;
    for (int steps = 0; steps < g.NoCells && isCell(g, g.Ccellt[c]); ++steps) c = g.Ccellt[c];
    return c;
}

// The bottom cell of the column of cell c, the same walk along Ccellb.
inline int bottomCellOf(const Grid& g, int c) {
    if (!isCell(g, c)) return 0;
    for (int steps = 0; steps < g.NoCells && isCell(g, g.Ccellb[c]); ++steps) c = g.Ccellb[c];
    return c;
}

}  // namespace vemto
