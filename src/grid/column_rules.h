// The column rules of the depth-law layouts: after the level and cell counts of a block are set,
// take out dry, nearly dry and isolated columns, deepen shallow channels and cut the corners of
// single columns that stick out into dry land.
#pragma once

namespace vemto {

struct Model;

// Runs the rules over the columns x = i0..i1, y = j0..j1 of one block (the block's first to last
// I and J lines), changing GridNoCells, GridNoLevels and the bed levels (GridZ level 1) of the
// grid points. Reads outside the maps count as dry columns and points without levels.
void RemoveDryColumns(Model& m, int i0, int i1, int j0, int j1);

}  // namespace vemto
