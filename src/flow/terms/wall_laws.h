// The wall terms of the momentum, k and epsilon equations: friction at every wall surface, k
// production and dissipation and the fixed epsilon per wall direction, by the law of the wall of
// F 15 (rough 0 and 11, smooth 5, transitional 8 and 9, smooth sides with a rough bed 19). With
// F 305 = 1 the wall-function treatment does the whole task instead.
//
// An assembly calls PrepareWallLaws once, then WallLaws once per partition of the cell range
// (partitions may run at the same time), then FinishWallLaws once, all for the same iEquation.
#pragma once

namespace vemto {

struct Model;

// Serial work before the partitions: raises the shared Roughness (F 16) to at least 1e-6.
void PrepareWallLaws(Model& m);
// The wall terms of equation iEquation for the cells first .. last: clears the rows of thin
// cells (F 92) and of every cell with a wall surface, then adds the law's terms. Writes only the
// rows of its range. A law type of 1000 (set by F 120 for the wall-law library, which only the
// wall-function treatment uses) keeps the rough law; other types without a law leave the wall
// rows cleared.
void WallLaws(Model& m, int first, int last);
// Serial work after every partition: with F 92 = 1 and the rough laws, the bed law once more in
// every cell of the thin water columns of CellRangeFirst .. CellRangeLast (these columns may
// cross partition boundaries).
void FinishWallLaws(Model& m);
// True when FinishWallLaws does something for the current equation (the thin columns of F 92).
bool WallLawsFinishWork(const Model& m);

}  // namespace vemto
