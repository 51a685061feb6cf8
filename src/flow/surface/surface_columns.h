// Small look-ups of the water columns that the level routines share: the flagged blocks, the
// bottom cell of a column, neighbour links through missing cells and the level of a grid point.
#pragma once

#include <algorithm>
#include <cstddef>

#include "flow/surface/surface_blocks.h"
#include "grid/blocks.h"
#include "runcontrol/group_faces.h"
#include "runcontrol/model.h"

namespace vemto::columns {

using vemto::block;
using vemto::bottomCell;
using vemto::faceCount;
using vemto::flagged;
using vemto::lastBlock;

// A neighbour map read through a possibly missing cell: 0 for no cell or a negative number.
inline int via(const Array1<int>& map, int c) {
    if (c <= 0 || !map.contains(c)) return 0;
    const int n = map[c];
    return n > 0 ? n : 0;
}

// The water level of top cell t and the bed level of bottom cell b.
inline double topLevel(const Grid& g, int t) { return g.Czcenter[t] + g.Ckdist[t]; }
inline double bedLevel(const Grid& g, int b) { return g.Czcenter[b] - g.Ckdist[b]; }

// The cell of a discharge-group face: Fcell1, or Fcell2 when Fcell1 is 0.
inline int faceCell(const Grid& g, int s) {
    if (s <= 0 || s > g.NoSurfaces) return 0;
    const int c = g.Fcell1[s] > 0 ? g.Fcell1[s] : g.Fcell2[s];
    return (c > 0 && c <= g.NoCells) ? c : 0;
}

// The bottom cell of the column of cell c (0 for no cell).
inline int bottomOf(const Grid& g, int c) {
    if (c <= 0 || c > g.NoCells) return 0;
    for (int guard = 0; guard < g.NoCells && g.Ccellb[c] > 0 && g.Ccellb[c] <= g.NoCells; ++guard) c = g.Ccellb[c];
    return c;
}

}  // namespace vemto::columns
