// Channel grids for the geometry, water-column and discharge-group tests: a model with all model
// arrays made as a run makes them, and block 1 built cell by cell from its structured columns.
#pragma once

#include <functional>

#include "grid/grid_fixture.h"
#include "support/test_support.h"

namespace vemto::test {

// Sets G 1 and F 65, makes every model array as InitializeArrays does for the parameters in m.par
// and the structured maps with the plan cell areas, and empties "boogie".
void prepareModel(Model& m, const ScratchDir& dir, const GridSize& size);

// Block 1 of ci x cj columns on a plan grid of spacing dx, dy; column (i, j) gets cellsOf(i, j)
// cells and grid point (i, j) the water depth depthOf(i, j) below level 0. Sets the block's cell
// range. False when the arrays became full.
bool buildChannel(Model& m, int ci, int cj, const std::function<int(int, int)>& cellsOf,
                  const std::function<double(int, int)>& depthOf, double dx = 1.0, double dy = 1.0);

// The same with n cells in every column and a uniform depth.
bool buildChannel(Model& m, int ci, int cj, int n, double depth, double dx = 1.0, double dy = 1.0);

}  // namespace vemto::test
