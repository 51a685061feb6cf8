/*
 * Diagnoses bad equation coefficients. ResetNeighbourCoefficients fills the neighbour coefficients
 * of a cell range with the marker -10. When ResetCoeffOption is 1, CheckNeighbourCoefficients then
 * logs every entry below -0.01 over the grid's current cell range, so a marker still in place
 * shows up. CheckCentralCoefficient builds a text dump of one cell: velocities, neighbours, face
 * types, coefficients, spacings, fluxes, areas, gammas, and its column's bed and water levels. If
 * logTextOrDefer returns true, it sets the status, flags divergence and ends the run with the
 * solver-failure code.
 */
#include "solvers/coefficient_checks.h"

#include <atomic>
#include <string>

#include "model/model.h"
#include "solvers/failure_code.h"

namespace vemto {

void ResetNeighbourCoefficients(Model& m, int first, int last) {
    EquationSystem& e = m.eq;
    auto mark = [first, last](std::initializer_list<Array1<double>*> rows) {
        for (Array1<double>* a : rows)
            for (int i = first; i <= last; ++i) (*a)[i] = -10.0;
    };
    mark({&e.Cat, &e.Cab, &e.Caw, &e.Cae, &e.Cas, &e.Can});
    // The second-neighbour rows are marked only with ResetCoeffOption 2, whereas the check below
    // runs only with option 1.
    if (m.par.EqScheme[1] == 1 && m.par.ResetCoeffOption == 2) mark({&e.Catt, &e.Cabb, &e.Caww, &e.Caee, &e.Cass, &e.Cann});
}

void CheckNeighbourCoefficients(Model& m) {
    if (m.par.ResetCoeffOption != 1) return;
    const EquationSystem& e = m.eq;
    const std::pair<const char*, const Array1<double>*> rows[] = {{"Cab", &e.Cab}, {"Cat", &e.Cat}, {"Cas", &e.Cas},
                                                                  {"Cae", &e.Cae}, {"Caw", &e.Caw}, {"Can", &e.Can}};
    for (int i = m.grid.CellRangeFirst; i <= m.grid.CellRangeLast; ++i)
        for (const auto& [name, a] : rows)
            if ((*a)[i] < -0.01)
                logf(m, "Error in setting coefficients: %s[%d] = %lf for Iter = %d\n", name, i, (*a)[i], m.run.Iter);
}

namespace {

// The lowest and the highest cell of the water column of cell c.
int columnBottom(const Grid& g, int c) {
    // The walk stops after NoCells steps at most, returning whichever cell it reached.
    for (int n = 0; g.Ccellb[c] > 0 && n < g.NoCells; ++n) c = g.Ccellb[c];
    return c;
}
int columnTop(const Grid& g, int c) {
    for (int n = 0; g.Ccellt[c] > 0 && n < g.NoCells; ++n) c = g.Ccellt[c];
    return c;
}

}  // namespace

void CheckCentralCoefficient(Model& m, int c) {
    const Grid& g = m.grid;
    const EquationSystem& e = m.eq;
    const FlowState& f = m.flow;
    // Neighbours and surfaces in the order top, bottom, east, north, west, south.
    const int nb[6] = {g.Ccellt[c], g.Ccellb[c], g.Ccelle[c], g.Ccelln[c], g.Ccellw[c], g.Ccells[c]};
    const int sf[6] = {g.Csurft[c], g.Csurfb[c], g.Csurfe[c], g.Csurfn[c], g.Csurfw[c], g.Csurfs[c]};
    // These are the surfaces on the far side of each neighbour, in the same order, used for the
    // side-side flux line.
    const int farSf[6] = {g.Csurft[nb[0]], g.Csurfb[nb[1]], g.Csurfe[nb[2]],
                          g.Csurfn[nb[3]], g.Csurfw[nb[4]], g.Csurfs[nb[5]]};
    std::string out;
    out += format("Error 2, Cap(%d) = %e\n", c, e.Cap[c]);
    out += format("Velocities: %e %e %e\n", f.Cu[c], f.Cv[c], f.Cw[c]);
    out += format("Volume = %e, Ckdist = %e\n", g.Cvolume[c], g.Ckdist[c]);
    out += format("Neighbour indexes: %d %d %d %d %d %d\n", nb[0], nb[1], nb[2], nb[3], nb[4], nb[5]);
    out += format("Ftype1: %d %d %d %d %d %d\n", g.Ftype1[sf[0]], g.Ftype1[sf[1]], g.Ftype1[sf[2]], g.Ftype1[sf[3]],
                  g.Ftype1[sf[4]], g.Ftype1[sf[5]]);
    out += format("Ftype2: %d %d %d %d %d %d\n", g.Ftype2[sf[0]], g.Ftype2[sf[1]], g.Ftype2[sf[2]], g.Ftype2[sf[3]],
                  g.Ftype2[sf[4]], g.Ftype2[sf[5]]);
    out += format("Neighbour anb: %e %e %e %e %e %e\n", e.Cat[c], e.Cab[c], e.Cae[c], e.Can[c], e.Caw[c], e.Cas[c]);
    if (e.Caee.allocated())
        out += format("Neighbour anbb: %e %e %e %e %e %e\n", e.Catt[c], e.Cabb[c], e.Caee[c], e.Cann[c], e.Caww[c],
                      e.Cass[c]);
    out += format("Cidist, l+nb: %e %e %e %e %e %e %e\n", g.Cidist[c], g.Cidist[nb[0]], g.Cidist[nb[1]],
                  g.Cidist[nb[2]], g.Cidist[nb[3]], g.Cidist[nb[4]], g.Cidist[nb[5]]);
    out += format("Cjdist, l+nb: %e %e %e %e %e %e %e\n", g.Cjdist[c], g.Cjdist[nb[0]], g.Cjdist[nb[1]],
                  g.Cjdist[nb[2]], g.Cjdist[nb[3]], g.Cjdist[nb[4]], g.Cjdist[nb[5]]);
    out += format("Side fluxes (tbenws): %e %e %e %e %e %e\n", f.Fflux[sf[0]], f.Fflux[sf[1]], f.Fflux[sf[2]],
                  f.Fflux[sf[3]], f.Fflux[sf[4]], f.Fflux[sf[5]]);
    out += format("Side-side fluxes (tbenws): %e %e %e %e %e %e\n", f.Fflux[farSf[0]], f.Fflux[farSf[1]],
                  f.Fflux[farSf[2]], f.Fflux[farSf[3]], f.Fflux[farSf[4]], f.Fflux[farSf[5]]);
    out += format("Side areas (tbenws): %e %e %e %e %e %e\n", g.Farea[sf[0]], g.Farea[sf[1]], g.Farea[sf[2]],
                  g.Farea[sf[3]], g.Farea[sf[4]], g.Farea[sf[5]]);
    out += format("Gammas: l+anbb: %e %e %e %e %e %e %e\n", f.Cgamma[c], f.CvertGamma[nb[0]], f.CvertGamma[nb[1]],
                  f.Cgamma[nb[2]], f.Cgamma[nb[3]], f.Cgamma[nb[4]], f.Cgamma[nb[5]]);
    const int bottom = columnBottom(g, c), top = columnTop(g, c);
    // The bed level is the bottom cell's centre minus its Ckdist, and the water level the top
    // cell's centre plus its Ckdist.
    out += format("Bed level: %e\n", g.Czcenter[bottom] - g.Ckdist[bottom]);
    const int b = g.Cbedcell[bottom];
    if (b >= 1) out += format("b = %d, i = %d, j = %d\n", b, g.Bi[b], g.Bj[b]);
    out += format("Water level: %e\n", g.Czcenter[top] + g.Ckdist[top]);
    // When logTextOrDefer returns false, the status, divergence flag and exit are all skipped.
    if (!logTextOrDefer(m, out)) return;
    setStatus(m, format("Error, Cap(%d) = %e\n", c, e.Cap[c]));
    // The divergence flag is stored through atomic_ref, so concurrent callers write it atomically;
    // relaxed order adds no ordering for other memory.
    std::atomic_ref<int>(m.it.FlowDiverged).store(1, std::memory_order_relaxed);
    endOrDefer(m, kSolverFailureExit);
}

}  // namespace vemto
