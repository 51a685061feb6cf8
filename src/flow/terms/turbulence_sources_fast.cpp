#include "flow/terms/turbulence_sources_fast.h"

#include <array>

#include "flow/terms/wall_functions.h"
#include "model/model.h"

namespace vemto {

namespace {

// The difference of a velocity component across cell c in one index direction: the value
// interpolated to the plus face minus the value at the minus face, each interpolated by the half
// extents L of the two cells.
struct Across {
    const Array1<double>& L;
    int a, b;  // neighbours on the plus and minus side (the cell itself where there is none)
};

std::array<double, 3> differences(const Array1<double>* vel[3], const Across& d, int c) {
    const double wa = d.L[c] / (d.L[c] + d.L[d.a]);
    const double wb = d.L[c] / (d.L[c] + d.L[d.b]);
    std::array<double, 3> r{};
    for (int k = 0; k < 3; ++k) {
        const Array1<double>& phi = *vel[k];
        r[static_cast<std::size_t>(k)] = wa * phi[d.a] - wb * phi[d.b] + (wb - wa) * phi[c];
    }
    return r;
}

// The production of k in cell c: Cgamma times the sum of the squared volume-weighted strain rates
// over the volume.
double production(const Model& m, int c) {
    const Grid& g = m.grid;
    const FlowState& f = m.flow;
    auto self = [c](int n) { return n > 0 ? n : c; };
    const Array1<double>* vel[3] = {&f.Cu, &f.Cv, &f.Cw};
    const auto di = differences(vel, {g.Cidist, self(g.Ccelle[c]), self(g.Ccellw[c])}, c);
    const auto dj = differences(vel, {g.Cjdist, self(g.Ccelln[c]), self(g.Ccells[c])}, c);
    const auto dk = differences(vel, {g.Ckdist, self(g.Ccellt[c]), self(g.Ccellb[c])}, c);
    auto mean = [&g](const Array1<double>& A, int s1, int s2) { return 0.5 * (A[s1] + A[s2]); };
    const double six = mean(g.FareaX, g.Csurfe[c], g.Csurfw[c]), siy = mean(g.FareaY, g.Csurfe[c], g.Csurfw[c]);
    const double sjx = mean(g.FareaX, g.Csurfs[c], g.Csurfn[c]), sjy = mean(g.FareaY, g.Csurfs[c], g.Csurfn[c]);
    const double skx = mean(g.FareaX, g.Csurft[c], g.Csurfb[c]), sky = mean(g.FareaY, g.Csurft[c], g.Csurfb[c]);
    const double skz = mean(g.FareaZ, g.Csurft[c], g.Csurfb[c]);
    std::array<double, 3> X{}, Y{}, Z{};
    for (std::size_t k = 0; k < 3; ++k) {
        X[k] = di[k] * six + dj[k] * sjx + dk[k] * skx;
        Y[k] = di[k] * siy + dj[k] * sjy + dk[k] * sky;
        Z[k] = dk[k] * skz;
    }
    auto sq = [](double x) { return x * x; };
    const double H = sq(Y[0] + X[1]) + sq(Z[0] + X[2]) + sq(Z[1] + Y[2]) + 2.0 * (sq(X[0]) + sq(Y[1]) + sq(Z[2]));
    return f.Cgamma[c] * H / g.Cvolume[c];
}

}  // namespace

void TurbulenceSourcesFast(Model& m) {
    const int model = m.par.TurbulenceModel;
    if (model >= 2 && model <= 7) return;
    const Grid& g = m.grid;
    const FlowState& f = m.flow;
    EquationSystem& e = m.eq;
    const int first = g.CellRangeFirst, last = g.CellRangeLast;
    for (int c = first; c <= last; ++c)
        if (!hasWallSurface(g, c)) e.Csources(3, c) = production(m, c);
    for (int c = first; c <= last; ++c) {
        const double r = f.Cepsilon[c] / (f.Ckinen[c] + 1e-20);
        e.CinvApCoupled(3, c) = 1000.0 * g.Cvolume[c] * r;
        e.Csources(4, c) = 1.8719999999999999 * r * e.Csources(3, c);
        e.CinvApCoupled(4, c) = 1920.0 * g.Cvolume[c] * r;
    }
    if (model == 1)
        for (int c = first; c <= last; ++c) e.Csources(3, c) *= 0.719;
}

}  // namespace vemto
