#include "flow/steps/degenerate_cells.h"

#include <array>
#include <string>

#include "model/model.h"
#include "runcontrol/run_log.h"

namespace vemto {

namespace {

// Element n of a per-cell or per-surface array; a number that names no element (0, negative,
// beyond the array) reads slot 0, and an array that does not exist reads 0.
template <class T>
T at(const Array1<T>& a, int n) {
    if (!a.allocated()) return T{};
    if (!a.contains(n)) n = 0;
    return a.contains(n) ? a[n] : T{};
}

// One line of a label and the values of the array at the given numbers.
template <std::size_t N>
std::string valuesLine(const char* label, const Array1<double>& a, const std::array<int, N>& at_) {
    std::string s = label;
    for (std::size_t k = 0; k < N; ++k) s += format(k == 0 ? "%lf" : " %lf", at(a, at_[k]));
    return s + "\n";
}

}  // namespace

void BugtrapTrekant(Model& m, int cell, int inner) {
    const Grid& g = m.grid;
    const FlowState& f = m.flow;
    const int c = cell;
    const std::array<int, 6> surf{at(g.Csurfs, c), at(g.Csurfe, c), at(g.Csurfn, c),
                                  at(g.Csurfw, c), at(g.Csurfb, c), at(g.Csurft, c)};
    const std::array<int, 5> cells{c, at(g.Ccelle, c), at(g.Ccelln, c), at(g.Ccellw, c), at(g.Ccells, c)};

    std::string s = format("\nBugtrap - trekant, Iter = %d, InnerIter = %d, Cellno = %d\n", m.run.Iter, inner, c);
    s += format("Cpres_res: %lf, MaxResidual[4]: %lf, Ctrekant: %d\n", at(f.Cpres_res, c), m.eq.MaxResidual[4],
                at(g.Ctrekant, c));
    s += format("Croughness: %lf\n", at(g.Croughness, c));
    s += format("Geometry: Cdistances: %lf %lf %lf\n", at(g.Cidist, c), at(g.Cjdist, c), at(g.Ckdist, c));
    s += format("Geometry: Careas: %lf %lf %lf\n", at(g.Careax, c), at(g.Careay, c), at(g.Careaz, c));
    s += "Geometry: Fflagflow (senwbt):";
    for (int n : surf) s += format(" %d", at(g.Fflagflow, n));
    s += "\n";
    s += valuesLine("Geometry: Fareas: ", g.Farea, surf);
    s += valuesLine("Surface fluxes: ", f.Fflux, surf);
    s += valuesLine("Surface vec_x: ", g.FbedVecX, surf);
    s += valuesLine("Surface vec_y: ", g.FbedVecY, surf);
    s += valuesLine("Surface vec_z: ", g.FdistZ, surf);
    s += valuesLine("Pressures(penws): ", f.Cpres, cells);
    s += valuesLine("Velocities,x: ", f.Cu, cells);
    s += valuesLine("Velocities,y: ", f.Cv, cells);
    s += valuesLine("Velocities,z: ", f.Cw, cells);
    s += valuesLine("Cpres_res: ", f.Cpres_res, cells);
    s += valuesLine("CinvAp: ", m.eq.CinvAp, cells);
    logText(m, s);
}

}  // namespace vemto
