// Levels appended to the three-dimensional grid: the two-dimensional level, the shallow-water
// block, the column levels of the multi-level driver and the refined nested block.
#pragma once

namespace vemto {

struct Model;

// Appends a block three times finer than the main grid over the index range of F 130, with its
// outer ring stitched to the main grid and twelve connection records. Ends the process with
// exit code -1 when the block's grid lines pass the structured grid of G 1.
void MakeNestedBlock(Model& m);
// Appends one cell per wet water column of every block (F 68 = 1 or 3 and above).
void Build2DLevel(Model& m);
// Appends one cell per plan cell of block 1 (F 311 = 1).
void BuildShallowWaterBlock(Model& m);
// Both end the process with exit code -1, after their message, when the point, surface or cell
// arrays are full: a level left half made would be computed on as if it were whole.
// Appends the two-dimensional column level and the coarse column levels 3..NoLevels of the
// multi-level driver, with their parent and child links. Ends the process with exit code -1,
// after its message, when the cell or surface arrays are full.
void BuildColumnLevels(Model& m, int noLevels);

}  // namespace vemto
