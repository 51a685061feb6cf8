// Checks of the assembled coefficients of the water-flow equations: neighbour coefficients that
// the assembly left unset or negative, and central coefficients that cannot be inverted.
#pragma once

namespace vemto {

struct Model;

// With F 223 at least 1: sets the six neighbour coefficients of the cells first..last to the
// marker -10 (with F 223 2 and scheme 1 for U also the six far coefficients).
void ResetNeighbourCoefficients(Model& m, int first, int last);

// With F 223 1: reports every neighbour coefficient of the current cell range below -0.01.
void CheckNeighbourCoefficients(Model& m);

// Writes the description of a cell whose Cap lies outside 1e-30 .. 1e20 to "boogie", sets the
// status text and ends the process with kSolverFailureExit. Inside a parallel region the end is
// recorded instead and the call returns; the region's caller ends the process after it.
void CheckCentralCoefficient(Model& m, int cell);

}  // namespace vemto
