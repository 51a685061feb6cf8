// Small grids for the grid tests: a model with its grid maps allocated, one block of columns with
// given bed and water levels, built cell by cell through the cell buffer as the level layouts do.
#pragma once

#include <functional>
#include <vector>

#include "model/model.h"

namespace vemto::test {

struct GridSize {
    int ni = 6, nj = 6, nk = 5;  // G 1
    int maxCells = 1000, maxSurfaces = 2000, maxPoints = 2000;  // F 65
};

// Sets G 1 and F 65 and allocates the grid maps.
void allocateGrid(Model& m, const GridSize& size);

// Block 1 with columns i = 1..ci, j = 1..cj on a plan grid of spacing dx, dy (grid point (i, j)
// at (i dx, j dy)), water level 0 and bed level -1 everywhere.
void makeBlock(Model& m, int ci, int cj, double dx = 1.0, double dy = 1.0);

// Sets the water depth at grid point (i, j): bed level -depth, water level 0.
void setDepth(Model& m, int i, int j, double depth);

// Builds the cells of block 1: column (i, j) gets cellsOf(i, j) cells at the top levels, each
// corner's faces equally spaced from its bed to its water level; neighbours are the cells at the
// same level. Uses ShareNeighbourPoints when `share` is set, else AddCell. Tests the capacities
// after each cell; returns false when the arrays became full.
bool buildBlock(Model& m, const std::function<int(int, int)>& cellsOf, bool share = false);

// The side codes of every surface from the cells' side maps, as the geometry sets them.
void classifySurfaces(Model& m);

// The cell of column (i, j) at position q from its bottom (1 = lowest), 0 when none.
int cellOf(const Model& m, int i, int j, int q = 1);

}  // namespace vemto::test
