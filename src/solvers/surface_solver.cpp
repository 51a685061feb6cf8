/*
 * Relaxes the level equation in Cf at the bottom cells of the surface blocks by point
 * Gauss-Seidel: each update divides a neighbour sum by Cap and writes the result back at once, so
 * later cells of a pass already read the new values. SolveSurfaceEquation builds one SurfaceSolve,
 * runs the sweep family its selector picks, and then calls wetFloor, which clears the critical
 * floor and raises the values to the wet-area mark.
 */
#include "solvers/surface_solver.h"

#include <algorithm>
#include <cmath>

#include "solvers/surface_value_checks.h"
#include "grid/surface_columns.h"
#include "model/model.h"
#include "solvers/multigrid.h"

namespace vemto {

namespace {

using columns::via;

struct SurfaceSolve {
    Model& m;
    const Grid& g;
    EquationSystem& e;
    double* cf;
    const Array1<double>* floor;  // Bcritlevel of selectors 43 and 83, else none
    bool diagonals;               // the far arrays hold the diagonal coefficients

    SurfaceSolve(Model& model, bool critical)
        : m(model), g(model.grid), e(model.eq), cf(model.eq.Cf.cells()), floor(nullptr),
          diagonals(e.Caee.allocated() && e.Cann.allocated() && e.Caww.allocated() && e.Cass.allocated()) {
        // The floor is used only when the caller asks for it and Bcritlevel is allocated.
        if (critical && m.flow.Bcritlevel.allocated()) floor = &m.flow.Bcritlevel;
    }

    int blocks() const { return columns::lastBlock(g); }
    const BlockRecord& block(int b) const { return columns::block(g, b); }
    bool surfaceBlock(int b) const { return columns::flagged(m, b); }
    int column(long i, long j) const { return columns::bottomCell(g, i, j); }

    // The four side coefficients times the current neighbour values, plus the source; store
    // divides this sum by Cap.
    double fivePoint(int c) const {
        return e.Cae[c] * cf[via(g.Ccelle, c)] + e.Caw[c] * cf[via(g.Ccellw, c)] + e.Can[c] * cf[via(g.Ccelln, c)] +
               e.Cas[c] * cf[via(g.Ccells, c)] + e.Csource[c];
    }
    // The diagonal neighbour through a first and else a second pair of side links.
    int diagonal(int c, const Array1<int>& a1, const Array1<int>& a2, const Array1<int>& b1,
                 const Array1<int>& b2) const {
        // When the first route gives no positive cell, the second is tried; for ne that is north
        // then east, else east then north.
        const int first = via(a2, via(a1, c));
        return first > 0 ? first : via(b2, via(b1, c));
    }
    double ninePoint(int c) const {
        double sum = fivePoint(c);
        if (diagonals) {
            const int ne = diagonal(c, g.Ccelln, g.Ccelle, g.Ccelle, g.Ccelln);
            const int nw = diagonal(c, g.Ccelln, g.Ccellw, g.Ccellw, g.Ccelln);
            const int sw = diagonal(c, g.Ccells, g.Ccellw, g.Ccellw, g.Ccells);
            const int se = diagonal(c, g.Ccells, g.Ccelle, g.Ccelle, g.Ccells);
            sum += e.Cass[c] * cf[se] + e.Caww[c] * cf[sw] + e.Caee[c] * cf[ne] + e.Cann[c] * cf[nw];
        }
        return sum;
    }
    // Stores the update of c and returns the change of the stored value.
    double store(int c, double numerator) {
        double v = numerator / e.Cap[c];
        // The floor is read through the bed cell, so one level serves the whole column, and the
        // returned change is taken after the clamp.
        if (floor) v = std::max(v, (*floor)[g.Cbedcell[c]]);
        const double change = std::fabs(v - cf[c]);
        cf[c] = v;
        return change;
    }

    // Selectors 4 and 43: symmetric sweeps over the bottom cells by cell range.
    void byCellRange() {
        const Parameters& p = m.par;
        // Zero or negative SurfSweeps leaves Cf as the multigrid pass or the caller left it.
        if (p.SurfSweeps < 1) return;
        for (int s = 1; s <= p.SurfSweeps; ++s) {
            for (int b = 1; b <= blocks(); ++b) {
                if (!surfaceBlock(b)) continue;
                for (int c = std::max(block(b).BlockFirstCell, 1); c <= std::min(block(b).BlockLastCell, g.NoCells); ++c)
                    if (g.Ccellb[c] == 0) store(c, fivePoint(c));
            }
            // Only the changes of the backward half of each symmetric sweep enter the convergence
            // test.
            double T = 0.0;
            long n = 0;
            for (int b = 1; b <= blocks(); ++b) {
                if (!surfaceBlock(b)) continue;
                for (int c = std::min(block(b).BlockLastCell, g.NoCells); c >= std::max(block(b).BlockFirstCell, 1); --c)
                    if (g.Ccellb[c] == 0) {
                        T += store(c, fivePoint(c));
                        ++n;
                    }
            }
            // Stops when the mean change per cell falls below SurfTolerance; e.g. T = 0.02 over n
            // = 100 cells gives 2e-4, which ends the sweeps at a tolerance of 1e-3. With no cells
            // the mean is 0, so any positive tolerance stops at once.
            if (p.SurfTolerance > T / (static_cast<double>(n) + 1e-15)) break;
        }
    }

    // One pass over the columns of every surface block in the given directions.
    template <class Update>
    void byColumns(bool iUp, bool jUp, Update&& update) {
        for (int b = 1; b <= blocks(); ++b) {
            if (!surfaceBlock(b)) continue;
            const BlockRecord& r = block(b);
            for (long ii = 0; ii <= r.BlockILast - r.BlockIFirst; ++ii) {
                const long i = iUp ? r.BlockIFirst + ii : r.BlockILast - ii;
                for (long jj = 0; jj <= r.BlockJLast - r.BlockJFirst; ++jj) {
                    const long j = jUp ? r.BlockJFirst + jj : r.BlockJLast - jj;
                    if (const int c = column(i, j)) update(c);
                }
            }
        }
    }

    // Selectors 8 and 83.
    void nineSweeps() {
        const auto update = [&](int c) { store(c, ninePoint(c)); };
        // There is no convergence test here: exactly SurfSweepsAlt sweeps run, each of four passes
        // in the four column orders.
        for (int s = 1; s <= m.par.SurfSweepsAlt; ++s) {
            byColumns(true, true, update);
            byColumns(true, false, update);
            byColumns(false, true, update);
            byColumns(false, false, update);
        }
    }

    // Selector 42: three passes, i from the last column down, j up and then down.
    void fixPasses() {
        for (int pass = 0; pass < 3; ++pass)
            for (int b = 1; b <= blocks(); ++b) {
                if (!surfaceBlock(b)) continue;
                const BlockRecord& r = block(b);
                // For each i the j line is swept up and then back down, so every column is updated
                // twice per i.
                for (long i = r.BlockILast; i >= r.BlockIFirst; --i) {
                    for (long j = r.BlockJFirst; j <= r.BlockJLast; ++j)
                        if (const int c = column(i, j)) store(c, fivePoint(c));
                    for (long j = r.BlockJLast; j >= r.BlockJFirst; --j)
                        if (const int c = column(i, j)) store(c, fivePoint(c));
                }
            }
    }

    void wetFloor() {
        if (m.par.WetAreaOption <= 0 || !m.flow.Bwetmark.allocated()) return;
        const Array1<double>& mark = m.flow.Bwetmark;
        // The critical floor is cleared before the mark pass; the mark goes straight into cf, not
        // through store.
        floor = nullptr;
        // Values are only raised to the mark of their bed cell, never lowered.
        byColumns(true, true, [&](int c) { cf[c] = std::max(cf[c], mark[g.Cbedcell[c]]); });
    }
};

}  // namespace

void SolveSurfaceEquation(Model& m, int selector) {
    const Parameters& p = m.par;
    SurfaceSolve solve(m, selector == 43 || selector == 83);
    switch (selector) {
    case 4:
    case 43:
        // With BugfindOption 1 and selector 4, the equation is scanned before (location 8) and
        // after (location 9) the multigrid pass.
        if (selector == 4 && p.BugfindOption == 1) WarnSurfaceValues(m, 8);
        // Multigrid runs first when it is enabled and either SurfSweeps is below 10 or
        // SurfMultigridOption is 3; the sweeps then continue from its result.
        if (p.MultigridOn > 0 && (p.SurfSweeps < 10 || p.SurfMultigridOption == 3)) AlgMGSurf(m);
        if (selector == 4 && p.BugfindOption == 1) WarnSurfaceValues(m, 9);
        solve.byCellRange();
        break;
    case 8:
    case 83:
        solve.nineSweeps();
        break;
    case 42:
        solve.fixPasses();
        break;
    // Other selectors solve nothing, but wetFloor still runs.
    default:
        break;
    }
    solve.wetFloor();
}

}  // namespace vemto
