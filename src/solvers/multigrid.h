// The agglomeration multigrid correction: the equation of the current variable summed onto the
// column level and the two-by-two levels behind the grid's blocks, relaxed from the coarsest level
// down and carried into the cells of the grid, and the smoother of those levels.
#pragma once

namespace vemto {

struct Model;

// Builds the level equations of the current equation (1 to 6), relaxes them from the coarsest
// level down and carries the column-level result into the cells of the columns: the pressure
// correction takes the column value, the other equations add it. Then the column solve that
// F 344 asks for. Does nothing when no levels are built.
void AlgMGSolve(Model& m);

// AlgMGSolve of the pressure correction (equation 4) in two parts, so that a caller may run the
// first on its own partitions: PressureColumnSums forms the equations of the column-level cells
// of partition q of parts (partitionOf over the column level's cells; any partition count gives
// the same values), and once every partition has them AlgMGSolveAfterColumnSums does the rest.
// PressureColumnSums does nothing when no levels are built.
void PressureColumnSums(Model& m, int q, int parts);
void AlgMGSolveAfterColumnSums(Model& m);

// The same for the two-dimensional water-level equation that the surface-equation solver keeps in
// the bottom cells of the water columns; changes Cf of the bottom cells only.
void AlgMGSurf(Model& m);

// Point iterations with the four horizontal neighbours (eight with the second-order scheme) over
// the cells first..last: serial symmetric sweeps, or Jacobi pairs on the threads for the solver
// numbers that ask for them.
void Gauss2D(Model& m, int first, int last, int sweeps);

// The block record of the column level (the first level record behind the grid's blocks), or 0
// when no levels are built.
int ColumnLevelRecord(const Model& m);

}  // namespace vemto
