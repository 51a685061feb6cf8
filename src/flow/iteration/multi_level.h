// The multi-level water-flow run: the default driver on the coarse column levels and on the grid,
// from the coarsest level to the finest, each level's change carried down to the next finer one.
#pragma once

#include <functional>

namespace vemto {

struct Model;

// The block record of level L (1 the grid, 2 the column level, 3 .. F 152 the coarse levels).
int LevelRecord(const Model& m, int level);
// Makes level L the current one: CurrentLevel, CurrentBlock and the cell and surface ranges of
// its record (from cell and surface 1 for level 1).
void SelectLevel(Model& m, int level);
// Sets the flow variables of the cells of level L >= 2 from the level below: level 2 takes the
// column means of the grid, a coarse level the mean of the four children of each cell.
void RestrictToLevel(Model& m, int level);
// Carries the change of level L >= 2 down: every cell of the level below gains the difference
// between its parent's value and the mean that restriction gives the parent; k and epsilon
// keep their lower bounds.
void ProlongateFromLevel(Model& m, int level);
// The multi-level run with `solveLevel` as the run on the current level (WaterSolve in
// WaterSolveMultiLevel): builds the levels when they are missing, restricts an earlier flow onto
// them, then runs the passes from the coarsest level to the grid. A coarse level whose run
// stopped on a failure passes nothing down, and its stop is not the run's; the passes end where
// the grid's run converges or stops.
void WaterSolveLevels(Model& m, const std::function<void(Model&)>& solveLevel);

}  // namespace vemto
