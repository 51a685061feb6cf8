/*
 * Tests chooseSolver's pick of routine, cell range and sweep count against a table of parameter
 * combinations, on a bare Model with only range and block 1 bounds set. A second test runs solver
 * on a real channel with slide switch 1 and checks that only block 1 cells change. Each table row
 * sets the slide switch, whether slide states exist, the solver number, thread count, fast-solver
 * flag, serial switch (OmpRegionSwitch[8]), current equation and its iteration count.
 */
#include "solvers/solver.h"

#include <gtest/gtest.h>

#include "solvers/solver_fixture.h"

namespace vemto {
namespace {

struct DispatchRow {
    const char* name;
    // k4 is the EqIterations value of the row's equation.
    int slideSwitch, slideArray, solverNumber, threads, fastSolver, serialFlag, equation, k4;
    SolverRoutine routine;
    int first, last, sweeps;
};

// Current range 5..50, block 1 cells 1..20.
const DispatchRow kDispatch[] = {
    {"defaults", 0, 0, 0, 0, 0, 0, 1, 1, SolverRoutine::GaussSeidel, 5, 50, 1},
    {"pressure correction default", 0, 0, 0, 0, 0, 0, 4, 5, SolverRoutine::GaussSeidel, 5, 50, 15},
    {"pressure correction K 4 2", 0, 0, 0, 0, 0, 0, 4, 2, SolverRoutine::GaussSeidel, 5, 50, 6},
    {"K 4 0", 0, 0, 0, 0, 0, 0, 5, 0, SolverRoutine::GaussSeidel, 5, 50, 0},
    {"slide 2 with slide states", 2, 1, 21, 4, 0, 0, 1, 1, SolverRoutine::GaussSeidel, 5, 50, 1},
    {"slide 2 without slide states", 2, 0, 0, 4, 0, 0, 1, 1, SolverRoutine::SolverParSlices, 5, 50, 1},
    {"slide 1: block 1 only", 1, 0, 21, 4, 0, 0, 2, 3, SolverRoutine::GaussSeidel, 1, 20, 3},
    {"F 164 21 without threads", 0, 0, 21, 0, 0, 0, 1, 1, SolverRoutine::GaussN, 5, 50, 1},
    {"F 164 20", 0, 0, 20, 0, 0, 0, 1, 1, SolverRoutine::GaussSeidel, 5, 50, 1},
    {"fast driver without threads", 0, 0, 0, 0, 1, 0, 1, 1, SolverRoutine::GaussSeidelCoupled5, 5, 50, 1},
    // The fast driver's coupled system (equation 1) is always solved as such; its other
    // equations go the ordinary way.
    {"fast driver with threads", 0, 0, 0, 4, 1, 0, 1, 1, SolverRoutine::GaussSeidelCoupled5, 5, 50, 1},
    {"fast driver over the serial switch", 0, 0, 0, 4, 1, 1, 1, 1, SolverRoutine::GaussSeidelCoupled5, 5, 50, 1},
    {"fast driver over F 164 21 and slide 2", 2, 1, 21, 0, 1, 0, 1, 2, SolverRoutine::GaussSeidelCoupled5, 5, 50, 2},
    {"fast driver: pressure correction", 0, 0, 0, 0, 1, 0, 4, 2, SolverRoutine::GaussSeidel, 5, 50, 6},
    {"serial switch over threads", 0, 0, 0, 4, 0, 1, 1, 1, SolverRoutine::GaussSeidel, 5, 50, 1},
    {"serial switch 2", 0, 0, 0, 4, 0, 2, 6, 2, SolverRoutine::SolverParSlices, 5, 50, 2},
    {"threads", 0, 0, 0, 4, 0, 0, 1, 1, SolverRoutine::SolverParSlices, 5, 50, 1},
    {"threads with the fast driver", 0, 0, 0, 4, 1, 0, 3, 1, SolverRoutine::SolverParSlices, 5, 50, 1},
    {"F 170 2 without threads", 0, 0, 0, 0, 2, 0, 1, 1, SolverRoutine::GaussSeidel, 5, 50, 1},
};

TEST(Solver, DispatchTable) {
    for (const DispatchRow& r : kDispatch) {
        SCOPED_TRACE(r.name);
        Model m;
        m.grid.CellRangeFirst = 5;
        m.grid.CellRangeLast = 50;
        m.grid.Blocks[1].BlockFirstCell = 1;
        m.grid.Blocks[1].BlockLastCell = 20;
        m.par.SlideSwitch = r.slideSwitch;
        // Slide states are allocated from 0 to 60, which covers the current range 5..50.
        if (r.slideArray) m.bed.CslideState.allocate(0, 60);
        m.par.SolverNumber = r.solverNumber;
        m.par.NoThreads = r.threads;
        m.par.FastSolverFlag = r.fastSolver;
        m.par.OmpRegionSwitch[8] = r.serialFlag;
        m.eq.iEquation = r.equation;
        // The rows show EqIterations used directly as the sweep count, except for equation 4,
        // where it is tripled (5 gives 15, 2 gives 6); 0 gives no sweeps.
        m.par.EqIterations[static_cast<std::size_t>(r.equation)] = r.k4;
        const SolverChoice c = chooseSolver(m);
        EXPECT_EQ(c.routine, r.routine);
        EXPECT_EQ(c.first, r.first);
        EXPECT_EQ(c.last, r.last);
        EXPECT_EQ(c.sweeps, r.sweeps);
    }
}

// Slide switch 1 solves block 1 only; the rest of the range keeps its values.
TEST(Solver, SlideSwitchOneSolvesBlockOne) {
    test::SolverCase k(4, 3, 3);
    Model& m = k.m;
    k.randomSystem(2, false);
    const std::vector<double> start = k.values();
    // Block 1 is shortened to cells 1..10 out of the 36 in the 4 x 3 x 3 channel.
    m.grid.Blocks[1].BlockLastCell = 10;
    m.par.SlideSwitch = 1;
    solver(m);
    const std::vector<double> after = k.values();
    for (int c = 1; c <= m.grid.NoCells; ++c) {
        const auto i = static_cast<std::size_t>(c);
        // The random start values are not the solution, so every cell of block 1 is expected to
        // move, while all others must stay bit-for-bit the same.
        if (c <= 10) EXPECT_NE(after[i], start[i]) << c;
        else EXPECT_EQ(after[i], start[i]) << c;
    }
}

}  // namespace
}  // namespace vemto
