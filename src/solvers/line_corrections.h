// Corrections of the current equation along the lines of the grid: uniform corrections per grid
// line of the blocks (tridiagonal in the line direction), and tridiagonal solves along the water
// columns.
#pragma once

namespace vemto {

struct Model;

// Adds a uniform correction per grid line (lines of constant j, then of constant i) to the
// variable of the cells of the grid's blocks; F 98 0 treats each block on its own, 1 the blocks
// joined along j as one system.
void BlockCorrection(Model& m);

// Solves the vertical links of the cells of the current range as one tridiagonal system in cell
// order (it splits at every column top), the horizontal neighbours' values on the right-hand side.
void ColumnTDMA(Model& m);

// Solves the vertical tridiagonal system of each water column of more than four cells in the
// grid's blocks, one column after the other.
void BlockColumnTDMA(Model& m);

// The cross-section correction of the two-dimensional surface equation held in the bottom cells
// of block 1: one uniform correction per section of constant i.
void BlockCorrectionSections(Model& m);

}  // namespace vemto
