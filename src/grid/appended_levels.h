// Levels appended to the three-dimensional grid: the two-dimensional level, the shallow-water
// block and the refined nested block.
#pragma once

namespace vemto {

struct Model;

// Appends a block three times finer than the main grid over the index range of F 130.
void MakeNestedBlock(Model& m);
// Appends one cell per wet water column of every block (F 68 = 1 or 3 and above).
void Build2DLevel(Model& m);
// Appends one cell per plan cell of block 1 (F 311 = 1).
void BuildShallowWaterBlock(Model& m);

}  // namespace vemto
