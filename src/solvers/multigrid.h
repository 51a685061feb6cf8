// The agglomeration multigrid correction of the current equation, run before the point solver.
#pragma once

namespace vemto {

struct Model;

// Builds the level equations of the current equation, relaxes them from the coarsest level down
// and carries the result into the cells of the grid.
void AlgMGSolve(Model& m);

}  // namespace vemto
