// Surface flow flags: each surface classified as interior, open boundary or wall, with its
// orientation sign, the partition sides, cut tiny faces, nested-item and discharge-group faces.
#pragma once

#include <cstddef>

#include "grid/grid_model.h"

namespace vemto {

struct Model;

// Sets Fflagflow and Fsign of surfaces 1..NoSurfaces from the side codes of the geometry, opens
// the partition sides of block 1 (F 308), cuts interior faces below F 193 (F 159 fifth value 5 or
// 6), opens nested-item and discharge-group faces and counts the cells below the inflow faces
// (DgFaceLevel). Run by metric after the side codes are set.
void SetSurfaceFlags(Model& m);

// Remakes the per-cell wall flags (Grid::CwallCell) of cells 0..NoCells (0 included, as the
// search reads it) from the surface flow flags; SetSurfaceFlags ends with it. Whatever changes
// Fflagflow or the cells' surface maps afterwards calls it again.
void MarkWallCells(Grid& g);
// True when any of the six surfaces of cell c is a wall (Fflagflow -1), by searching them.
bool searchWallSurfaces(const Grid& g, int c);
// The same from the mark of MarkWallCells when c has one.
inline bool cellHasWall(const Grid& g, int c) {
    const auto i = static_cast<std::size_t>(c);
    return i < g.CwallCell.size() ? g.CwallCell[i] != 0 : searchWallSurfaces(g, c);
}

}  // namespace vemto
