// Equation systems on real channel grids for the solver, residual and coefficient-check tests.
#pragma once

#include <functional>
#include <vector>

#include "support/test_support.h"

namespace vemto::test {

struct SolverCase {
    ScratchDir dir;
    Model m;

    // Block 1 of ci x cj columns of n cells each, every model array made as a run makes it for
    // the parameters that `configure` sets; the current cell range is the whole block and the
    // current equation is U (iEquation 1, Cf = Cu) with residual norm 1. The cell arrays have
    // room for spareCells cells beyond the block (the multigrid levels use it).
    SolverCase(int ci, int cj, int n, const std::function<void(Parameters&)>& configure = {}, int spareCells = 10);

    // A diagonally dominant system: neighbour coefficients in [0.1, 1] towards existing
    // neighbours (far ones in [0, 0.2] when `far`), Cap their sum plus [0.1, 1], sources in
    // [-1, 1]; values of Cf in [-1, 1].
    void randomSystem(unsigned seed, bool far);

    std::vector<double> values() const;  // Cf of cells 0 .. NoCells
};

}  // namespace vemto::test
