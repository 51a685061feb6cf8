// The column layouts of the grid build that do not count levels from the water depth: the
// split-face layout (F 137) and the fixed-level, stepped and own-point layouts (F 64 = 0, 1, 9,
// 14, 15, 30, 31).
#pragma once

namespace vemto {

struct Model;

// Lays out and builds the cells of block record b. 0 when done, minus the largest of the cell,
// surface and point counts when an array became full.
int SplitFaceLayout(Model& m, int b);
int FixedLevelLayout(Model& m, int b);

}  // namespace vemto
