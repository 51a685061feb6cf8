// The layouts behind SplitFaceLayout and FixedLevelLayout, one unit each: each lays out and builds
// the cells of one block record and returns 0, or the capacity report's negative result.
#pragma once

namespace vemto {

struct Model;

// Split faces (F 137): columns share their lower levels; only the top interval of a shorter
// column is divided in the taller one.
int LayOutSplitFaceBlock(Model& m, int b);
// After all blocks: the lists of the cells that each top cell faces across a split side.
void MakeSplitFaceLists(Model& m);

// Fixed horizontal levels of G 3 (F 64 = 0, 30: bed moved onto a level; 1, 31: bed kept).
int LayOutFixedLevelBlock(Model& m, int b);
// Columns stepping down below the bed along marked steps (F 64 = 9).
int LayOutSteppedBlock(Model& m, int b);
// Own points per grid point and surfaces made directly (F 64 = 14, 15).
int LayOutOwnPointBlock(Model& m, int b);

}  // namespace vemto
