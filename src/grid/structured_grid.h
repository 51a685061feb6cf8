// The plan cell areas of the structured grid.
#pragma once

namespace vemto {

struct Model;

// The plan area of every structured cell of the blocks of the three-dimensional grid, from the
// cross product of its diagonals; areas below 1e-20 become 0.
void ComputeGridCellAreas(Model& m);

}  // namespace vemto
