// The solver dispatch: solves the current equation with the solver that the data sets choose,
// for the equation's fixed number of sweeps.
#pragma once

namespace vemto {

struct Model;

// The routine that solves the current equation.
enum class SolverRoutine {
    GaussSeidel,          // serial point Gauss-Seidel over the range
    GaussN,               // partitioned parallel point solvers (F 164 above 20)
    GaussSeidelCoupled5,  // the five coupled variables of the fast driver
    SolverParSlices,      // point Gauss-Seidel on one slice of the range per thread
};

struct SolverChoice {
    SolverRoutine routine = SolverRoutine::GaussSeidel;
    int first = 1;   // the cells solved (for the sliced solve: the whole range)
    int last = 0;
    int sweeps = 0;  // iterations passed to the routine
};

// Sweeps of the current equation: K 4 of the equation, three times that for the pressure
// correction.
int solverSweeps(const Model& m);

// The choice of `solver`, tested in this order: the coupled system of the fast driver (F 170 = 1
// and equation 1: coupled, with or without threads), slide switch 2 or more with the slide state
// array (serial), slide switch 1 (serial, block 1 only), F 164 above 20 (GaussN), no threads or
// the serial switch of G 50 (serial), else the sliced solve. The other equations of a fast run
// (the pressure correction, the components) are solved like those of any other run.
SolverChoice chooseSolver(const Model& m);

// Solves the current equation over the current cell range.
void solver(Model& m);

// The sliced solve: NoThreads slices of first..last swept at the same time by GaussSeidelSlices,
// the slices meeting after each pass (a forward and a backward one per iteration of the sweep
// count).
void SolverParSlices(Model& m, int first, int last, int sweeps);

}  // namespace vemto
