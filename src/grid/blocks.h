// The block table and the structured columns of a block: the last record in use, a record by
// number, the bottom cell of column (i, j) and loops over a block's columns and grid points.
#pragma once

#include <algorithm>
#include <cstddef>

#include "grid/grid_model.h"

namespace vemto {

// The last block record that exists (NoBlocks, limited to the table).
inline int lastBlock(const Grid& g) { return std::min<int>(g.NoBlocks, static_cast<int>(g.Blocks.size()) - 1); }

// Block record b (0 .. the table's last).
inline const BlockRecord& block(const Grid& g, int b) { return g.Blocks[static_cast<std::size_t>(b)]; }
inline BlockRecord& record(Grid& g, int b) { return g.Blocks[static_cast<std::size_t>(b)]; }

// The bottom cell of column (i, j), kept in GridZ level 0; 0 when the column has no cell in use
// or lies outside the grid.
inline int bottomCell(const Grid& g, long i, long j) {
    if (!g.GridZ.contains(i, j, 0)) return 0;
    const double v = g.GridZ(i, j, 0);
    return (v >= 1.0 && v <= static_cast<double>(g.NoCells)) ? static_cast<int>(v) : 0;
}

// Calls f(i, j) for every column of block record r, i outer and j inner.
template <class F>
void forEachColumn(const BlockRecord& r, F&& f) {
    for (long i = r.BlockIFirst; i <= r.BlockILast; ++i)
        for (long j = r.BlockJFirst; j <= r.BlockJLast; ++j) f(i, j);
}

// Calls f(i, j) for every grid point of block record r (the columns' corners, from
// BlockIFirst - 1 and BlockJFirst - 1), i outer and j inner.
template <class F>
void forEachGridPoint(const BlockRecord& r, F&& f) {
    for (long i = r.BlockIFirst - 1; i <= r.BlockILast; ++i)
        for (long j = r.BlockJFirst - 1; j <= r.BlockJLast; ++j) f(i, j);
}

}  // namespace vemto
