/*
 * Tells whether a block record is a structured-grid block with its surface flag set.
 */
#include "grid/surface_blocks.h"

#include <cstddef>

#include "grid/blocks.h"
#include "model/model.h"

namespace vemto {

bool flagged(const Model& m, int b) {
    const auto k = static_cast<std::size_t>(b);
    // A record beyond BlockSurfaceFlag counts as unflagged.
    return block(m.grid, b).BlockLevel == 0 && k < m.par.BlockSurfaceFlag.size() && m.par.BlockSurfaceFlag[k] == 1;
}

}  // namespace vemto
