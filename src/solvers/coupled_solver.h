// The solvers of the five coupled variables (U, V, W, k, epsilon) of the fast water-flow driver:
// the five share the neighbour coefficients of the current equation, each has its own source
// (Csources rows 0 .. 4) and its own inverse central coefficient (CinvApCoupled rows 0 .. 4), and
// its values live in CfCoupled rows 0 .. 4.
#pragma once

namespace vemto {

struct Model;

// One pass over the current cell range in cell order: for each cell and variable the change d
// from the present value to the point-update value (the stencil sum with the neighbours as they
// stand plus the source, times the inverse central coefficient). The variable takes the new value
// at once, so the pass is one forward Gauss-Seidel sweep; |d| is summed per variable, d is kept
// in the per-cell residual arrays (F 153 = 1), and MaxResidual 1, 2, 3, 5 and 6 become the sums
// over the normalising values. A variable whose inverse central coefficient is not above 1e-14
// is left alone in that cell. A normalising value of equations 1 to 6 below 1e-10 is reported
// ("Error, residual not set for equation no. %d") and ends the process with kSolverFailureExit.
// The 13-point stencil serves with scheme 1 of the current equation when the far coefficients
// exist.
void UpdateCoupledUnknowns(Model& m);

// Symmetric Gauss-Seidel sweeps (a forward pass first..last, then a backward pass) over the
// coupled system, `sweeps` times (none when 0 or less). 13-point with scheme 1 of the current
// equation or split faces on, when the far coefficients exist; else 7-point. Split-face lists are
// not read.
void GaussSeidelCoupled5(Model& m, int first, int last, int sweeps);

}  // namespace vemto
