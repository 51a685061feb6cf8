// The blocks of the three-dimensional grid whose beds the sediment loop sets up and sums: the
// blocks of level 0 that are not extra blocks.
#pragma once

#include "grid/blocks.h"
#include "model/model.h"

namespace vemto {

// Calls f(record) for each of those blocks, in block order.
template <class F>
void forEachGridBlock(Model& m, F&& f) {
    const Grid& g = m.grid;
    for (int n = 1; n <= lastBlock(g); ++n) {
        const BlockRecord& r = block(g, n);
        if (r.BlockExtra == 0 && r.BlockLevel == 0) f(r);
    }
}

}  // namespace vemto
