// Corrections of the current equation along the grid lines of the blocks, run before the point
// solver.
#pragma once

namespace vemto {

struct Model;

// Adds a uniform correction per grid line (lines of constant j, then of constant i) to the
// variable of the cells of the grid's blocks.
void BlockCorrection(Model& m);

// Solves the current equation along each water column with the tridiagonal algorithm.
void ColumnTDMA(Model& m);

}  // namespace vemto
