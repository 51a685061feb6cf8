// Symmetric Gauss-Seidel sweeps of the sediment equation that give the serial sweep's values bit
// for bit on any number of threads: the cells are updated in the serial order's dependency
// levels, and the cells of one level (none a neighbour of another) are shared among the threads.
#pragma once

#include "solvers/stencil.h"

namespace vemto {

// `sweeps` times a forward sweep first..last and a backward sweep last..first in place in phi,
// with the 7-point numerator (the 13-point one when far is true) over Cap of the stencil. Each
// cell reads the new value of every neighbour the serial sweep has already passed and the old
// value of every other one, so the result equals the serial sweep's whatever `threads`; cells
// outside first..last are read, never written.
void WavefrontSweeps(const Stencil& s, double* phi, int first, int last, int sweeps, bool far, int threads);

}  // namespace vemto
