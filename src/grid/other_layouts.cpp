/*
 * Hands the layout of one block record to the split-face, fixed-level, stepped or own-point
 * builder, and builds the split-face lists once the last record is done.
 */
#include "grid/blocks.h"
#include "grid/other_layouts.h"

#include <algorithm>

#include "grid/layout_variants.h"
#include "model/model.h"

namespace vemto {

int SplitFaceLayout(Model& m, int b) {
    Grid& g = m.grid;
    if (b < 1 || b >= static_cast<int>(g.Blocks.size())) return 0;
    if (const int full = LayOutSplitFaceBlock(m, b); full < 0) return full;
    // The split-face lists are made once the last block record that gets cells is built.
    const int last = lastBlock(g);
    // Any later record up to lastBlock without BlockExtra 1 still has cells to build, so the lists
    // wait for that record.
    for (int later = b + 1; later <= last; ++later)
        if (g.Blocks[static_cast<std::size_t>(later)].BlockExtra != 1) return 0;
    MakeSplitFaceLists(m);
    return 0;
}

int FixedLevelLayout(Model& m, int b) {
    if (b < 1 || b >= static_cast<int>(m.grid.Blocks.size())) return 0;
    // Any other GridAlgorithm value lays out nothing and returns 0.
    switch (m.par.GridAlgorithm) {
        case 0: case 1: case 30: case 31: return LayOutFixedLevelBlock(m, b);
        case 9: return LayOutSteppedBlock(m, b);
        case 14: case 15: return LayOutOwnPointBlock(m, b);
        default: return 0;
    }
}

}  // namespace vemto
