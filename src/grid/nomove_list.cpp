/*
 * Appends a grid point to the NoMove list, whose entries sit at indices 1..NoNoMovePoints of
 * NoMoveI and NoMoveJ.
 */
#include "grid/nomove_list.h"

#include <algorithm>

#include "model/model.h"

namespace vemto {

bool appendNoMovePoint(Model& m, int i, int j) {
    auto& p = m.par;
    const int room = static_cast<int>(std::min(p.NoMoveI.size(), p.NoMoveJ.size())) - 1;
    // Index 0 is never used, so arrays of length n hold at most n − 1 points.
    if (p.NoNoMovePoints < 0 || p.NoNoMovePoints >= room) return false;
    ++p.NoNoMovePoints;
    p.NoMoveI[static_cast<std::size_t>(p.NoNoMovePoints)] = i;
    p.NoMoveJ[static_cast<std::size_t>(p.NoNoMovePoints)] = j;
    return true;
}

}  // namespace vemto
