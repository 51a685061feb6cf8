/*
 * Picks and runs the routine that sweeps the current equation. solverSweeps gives the iteration
 * count, chooseSolver tests the data-set switches in a fixed order and returns the routine and
 * cell range, and solver dispatches on that choice.
 */
#include "solvers/solver.h"

#include <cassert>

#include "model/model.h"
#include "solvers/coupled_solver.h"
#include "solvers/gauss_n.h"
#include "solvers/gauss_seidel.h"

namespace vemto {

int solverSweeps(const Model& m) {
    const int eq = m.eq.iEquation;
    assert(eq >= 1 && eq < Parameters::kEquations);
    const int sweeps = m.par.EqIterations[static_cast<std::size_t>(eq)];
    // For example K 4 of 5 gives 5 sweeps, or 15 for the pressure correction.
    return eq == 4 ? 3 * sweeps : sweeps;
}

SolverChoice chooseSolver(const Model& m) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    const int sweeps = solverSweeps(m);
    const SolverChoice serial{SolverRoutine::GaussSeidel, g.CellRangeFirst, g.CellRangeLast, sweeps};
    // The coupled system of the fast driver is solved as such whatever the threads and switches:
    // any other routine would sweep Cf and leave the five coupled variables unsolved.
    if (p.FastSolverFlag == 1 && m.eq.iEquation == 1)
        return {SolverRoutine::GaussSeidelCoupled5, g.CellRangeFirst, g.CellRangeLast, sweeps};
    // Without the slide state array, slide switch 2 or more goes on to the later tests.
    if (p.SlideSwitch >= 2 && m.bed.CslideState.allocated()) return serial;
    if (p.SlideSwitch == 1)
        return {SolverRoutine::GaussSeidel, g.Blocks[1].BlockFirstCell, g.Blocks[1].BlockLastCell, sweeps};
    if (p.SolverNumber > 20) return {SolverRoutine::GaussN, g.CellRangeFirst, g.CellRangeLast, sweeps};
    // The sliced solve needs at least one thread and the serial switch off.
    if (p.NoThreads <= 0 || p.OmpRegionSwitch[8] == 1) return serial;
    return {SolverRoutine::SolverParSlices, g.CellRangeFirst, g.CellRangeLast, sweeps};
}

void SolverParSlices(Model& m, int first, int last, int sweeps) {
    GaussSeidelSlices(m, first, last, m.par.NoThreads, sweeps);
}

void solver(Model& m) {
    const SolverChoice c = chooseSolver(m);
    switch (c.routine) {
        case SolverRoutine::GaussSeidel: GaussSeidel(m, c.first, c.last, c.sweeps); break;
        case SolverRoutine::GaussN: GaussN(m, c.first, c.last, c.sweeps); break;
        case SolverRoutine::GaussSeidelCoupled5: GaussSeidelCoupled5(m, c.first, c.last, c.sweeps); break;
        case SolverRoutine::SolverParSlices: SolverParSlices(m, c.first, c.last, c.sweeps); break;
    }
}

}  // namespace vemto
