// Small look-ups of the water columns that the level routines share: the flagged blocks, the
// bottom cell of a column, neighbour links through missing cells and the level of a grid point.
#pragma once

#include <algorithm>
#include <cstddef>

#include "model/model.h"

namespace vemto::columns {

// The last block record that exists (NoBlocks, limited to the table).
inline int lastBlock(const Grid& g) { return std::min<int>(g.NoBlocks, static_cast<int>(g.Blocks.size()) - 1); }

inline const BlockRecord& block(const Grid& g, int b) { return g.Blocks[static_cast<std::size_t>(b)]; }

// A block of the structured grid (BlockLevel 0) whose G 26 flag is 1.
inline bool flagged(const Model& m, int b) {
    const auto k = static_cast<std::size_t>(b);
    return block(m.grid, b).BlockLevel == 0 && k < m.par.BlockSurfaceFlag.size() && m.par.BlockSurfaceFlag[k] == 1;
}

// The bottom cell of column (i, j), 0 when it has none or lies outside the grid.
inline int bottomCell(const Grid& g, long i, long j) {
    if (!g.GridZ.contains(i, j, 0)) return 0;
    const double v = g.GridZ(i, j, 0);
    return (v >= 1.0 && v <= static_cast<double>(g.NoCells)) ? static_cast<int>(v) : 0;
}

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

// The faces of discharge group grp (1 .. 9) that its list holds.
inline int groupFaces(const DischargeGroup& d) {
    return std::max(0, std::min<int>(d.DgNoFaces, static_cast<int>(d.DgFaces.size())));
}

}  // namespace vemto::columns
