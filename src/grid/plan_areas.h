// Plan areas of the structured grid cells of the three-dimensional blocks.
#pragma once

namespace vemto {

struct Model;

// Fills GridCellArea[i][j] for the columns of every block with BlockLevel 0: half the cross
// product of the column's diagonals, 0 below 1e-20. Other elements keep their values.
void ComputeGridCellAreas(Model& m);

}  // namespace vemto
