// The multi-level water-flow run: the default driver on the coarse column levels and on the grid,
// from the coarsest level to the finest, each level's change carried down to the next finer one.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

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
// The flow variables (U, V, W, P, k, epsilon) of the cells of the levels 2 .. F 152 at one moment.
class LevelValues {
public:
    void keep(const Model& m);
    double at(std::size_t variable, int cell) const;

private:
    int first_ = 0;
    std::array<std::vector<double>, 6> values_;
};

// Carries the change of level L >= 2 down: every cell of the level below gains the difference
// between its parent's value and the mean that restriction gives the parent, or, with `start`,
// the parent's value in `start`; k and epsilon keep their lower bounds.
void ProlongateFromLevel(Model& m, int level, const LevelValues* start = nullptr);
// The multi-level run with `solveLevel` as the run on the current level (WaterSolve in
// WaterSolveMultiLevel): builds the levels when they are missing, restricts an earlier flow onto
// them, then runs the passes from the coarsest level to the grid; after the first pass a level
// carries down only its change during the pass. A coarse level whose run
// stopped on a failure passes nothing down, and its stop is not the run's; the passes end where
// the grid's run converges or stops.
void WaterSolveLevels(Model& m, const std::function<void(Model&)>& solveLevel);

}  // namespace vemto
