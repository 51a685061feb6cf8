// The blocks whose levels the free surface moves: blocks of the structured grid (BlockLevel 0)
// whose G 26 flag is 1, and loops over their columns and grid points.
#pragma once

#include "grid/blocks.h"

namespace vemto {

struct Model;

// Block record b is a block of the structured grid whose G 26 flag is 1.
bool flagged(const Model& m, int b);

// Calls f(r) for every flagged block record of grid g (the grid of m), in record order.
template <class F>
void forEachFlaggedBlock(const Model& m, const Grid& g, F&& f) {
    for (int b = 1; b <= lastBlock(g); ++b)
        if (flagged(m, b)) f(block(g, b));
}

// Calls f(i, j) for the columns of the flagged blocks, block by block, i outer and j inner.
template <class F>
void forFlaggedColumns(const Model& m, const Grid& g, F&& f) {
    forEachFlaggedBlock(m, g, [&f](const BlockRecord& r) { forEachColumn(r, f); });
}

// Calls f(i, j) for the grid points of the flagged blocks, block by block, i outer and j inner.
template <class F>
void forFlaggedPoints(const Model& m, const Grid& g, F&& f) {
    forEachFlaggedBlock(m, g, [&f](const BlockRecord& r) { forEachGridPoint(r, f); });
}

}  // namespace vemto
