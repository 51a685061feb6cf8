// Surface flow flags: each surface classified as interior, open boundary or wall, with its
// orientation sign, the partition sides, cut tiny faces, nested-item and discharge-group faces.
#pragma once

namespace vemto {

struct Model;

// Sets Fflagflow and Fsign of surfaces 1..NoSurfaces from the side codes of the geometry, opens
// the partition sides of block 1 (F 308), cuts interior faces below F 193 (F 159 fifth value 5 or
// 6), opens nested-item and discharge-group faces and counts the cells below the inflow faces
// (DgFaceLevel). Run by metric after the side codes are set.
void SetSurfaceFlags(Model& m);

struct Grid;
// Remakes the per-cell wall flags (Grid::CwallCell) of cells 0..NoCells (0 included, as the search reads it) from the surface flow
// flags; SetSurfaceFlags ends with it. Whatever changes Fflagflow or the cells' surface maps
// afterwards calls it again.
void MarkWallCells(Grid& g);
// True when any of the six surfaces of cell c is a wall (Fflagflow -1): the mark of MarkWallCells
// when c has one, the six surfaces searched otherwise.
bool cellHasWall(const Grid& g, int c);

}  // namespace vemto
