// The levels of the agglomeration multigrid: one cell per water column, then cells that group two
// by two cells of the level below, numbered behind the grid's cells with block records behind the
// grid's blocks; the grid's own counts stay as they are.
#pragma once

namespace vemto {

struct Model;

// Rebuilds the whole hierarchy from the current grid: the level cells with their neighbour and
// parent/child links, their block records and NoMgLevels. Ends the process with -1 when the cell
// arrays (F 65) have no room for the level cells.
void BuildMultigridLevels(Model& m);

}  // namespace vemto
