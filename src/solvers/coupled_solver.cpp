/*
 * Solves the five coupled variables by Gauss-Seidel point updates that share one set of neighbour
 * coefficients and neighbour maps. viewOf gathers the raw pointers into a CoupledView once per
 * call. sums forms each variable's stencil sum plus source at a cell, reading the neighbour
 * indices and coefficients only once. updateCell and sweeps write the point-update values in
 * place, while changePass also records the changes for the residuals. The Far template flag
 * selects the 13-point stencil, which is allowed only when all six far coefficient arrays are
 * allocated.
 */
#include "solvers/coupled_solver.h"

#include <array>
#include <cmath>

#include "model/model.h"
#include "runcontrol/run_log.h"
#include "solvers/failure_code.h"

namespace vemto {

namespace {

// Row k of CfCoupled, Csources and CinvApCoupled belongs to variable k, for k = 0 .. kVars - 1.
constexpr int kVars = 5;

// The shared coefficients and neighbour maps, and per variable its values, source and inverse
// central coefficient.
struct CoupledView {
    const double *ae = nullptr, *aw = nullptr, *an = nullptr, *as = nullptr, *at = nullptr, *ab = nullptr;
    const double *aee = nullptr, *aww = nullptr, *ann = nullptr, *ass = nullptr, *att = nullptr, *abb = nullptr;
    const int *ce = nullptr, *cw = nullptr, *cn = nullptr, *cs = nullptr, *ct = nullptr, *cb = nullptr;
    std::array<double*, kVars> x{};
    std::array<const double*, kVars> b{}, inv{};
};

CoupledView viewOf(Model& m) {
    EquationSystem& e = m.eq;
    const Grid& g = m.grid;
    CoupledView v;
    v.ae = e.Cae.data();
    v.aw = e.Caw.data();
    v.an = e.Can.data();
    v.as = e.Cas.data();
    v.at = e.Cat.data();
    v.ab = e.Cab.data();
    // The far pointers are set only when all six far arrays exist, so a null aee marks the 7-point
    // case for hasFarCoefficients.
    if (e.Caee.allocated() && e.Caww.allocated() && e.Cann.allocated() && e.Cass.allocated() &&
        e.Catt.allocated() && e.Cabb.allocated()) {
        v.aee = e.Caee.data();
        v.aww = e.Caww.data();
        v.ann = e.Cann.data();
        v.ass = e.Cass.data();
        v.att = e.Catt.data();
        v.abb = e.Cabb.data();
    }
    v.ce = g.Ccelle.data();
    v.cw = g.Ccellw.data();
    v.cn = g.Ccelln.data();
    v.cs = g.Ccells.data();
    v.ct = g.Ccellt.data();
    v.cb = g.Ccellb.data();
    for (int k = 0; k < kVars; ++k) {
        v.x[k] = e.CfCoupled.row(k);
        v.b[k] = e.Csources.row(k);
        v.inv[k] = e.CinvApCoupled.row(k);
    }
    return v;
}

bool hasFarCoefficients(const CoupledView& v) { return v.aee != nullptr; }

// The stencil sums of the five variables at cell i (neighbour terms plus source); the neighbour
// indices and coefficients are read once for all five.
template <bool Far>
std::array<double, kVars> sums(const CoupledView& v, int i) {
    const int e = v.ce[i], w = v.cw[i], n = v.cn[i], s = v.cs[i], t = v.ct[i], b = v.cb[i];
    const double ae = v.ae[i], aw = v.aw[i], an = v.an[i], as = v.as[i], at = v.at[i], ab = v.ab[i];
    std::array<double, kVars> r{};
    for (int k = 0; k < kVars; ++k) {
        const double* x = v.x[k];
        r[k] = ae * x[e] + aw * x[w] + an * x[n] + as * x[s] + at * x[t] + ab * x[b];
    }
    if constexpr (Far) {
        // Far cells are neighbours of neighbours read through the same maps: ee is the east cell
        // of the east cell e.
        const int ee = v.ce[e], ww = v.cw[w], nn = v.cn[n], ss = v.cs[s], tt = v.ct[t], bb = v.cb[b];
        for (int k = 0; k < kVars; ++k) {
            const double* x = v.x[k];
            r[k] += v.aee[i] * x[ee] + v.aww[i] * x[ww] + v.ann[i] * x[nn] + v.ass[i] * x[ss] + v.att[i] * x[tt] +
                    v.abb[i] * x[bb];
        }
    }
    for (int k = 0; k < kVars; ++k) r[k] += v.b[k][i];
    return r;
}

template <bool Far>
void updateCell(const CoupledView& v, int i) {
    const std::array<double, kVars> r = sums<Far>(v, i);
    // Values are written in place, so cells visited later in the same pass already read this new
    // value, which is what makes the pass Gauss-Seidel rather than Jacobi.
    for (int k = 0; k < kVars; ++k) v.x[k][i] = r[k] * v.inv[k][i];
}

template <bool Far>
void sweeps(const CoupledView& v, int first, int last, int n) {
    for (int it = 0; it < n; ++it) {
        for (int i = first; i <= last; ++i) updateCell<Far>(v, i);
        // The backward pass makes each iteration symmetric; with n = 2, every cell of the range is
        // updated four times.
        for (int i = last; i >= first; --i) updateCell<Far>(v, i);
    }
}

// The per-cell residual arrays of the five variables, null where they do not exist.
std::array<double*, kVars> residualArrays(Model& m) {
    FlowState& f = m.flow;
    std::array<double*, kVars> r{};
    Array1<double>* a[kVars] = {&f.Cu_res, &f.Cv_res, &f.Cw_res, &f.Ckinen_res, &f.Cepsilon_res};
    if (m.par.CellResidualFlag == 1)
        for (int k = 0; k < kVars; ++k) r[k] = a[k]->allocated() ? a[k]->data() : nullptr;
    return r;
}

template <bool Far>
std::array<double, kVars> changePass(const CoupledView& v, const std::array<double*, kVars>& res, int first, int last) {
    std::array<double, kVars> sum{};
    for (int i = first; i <= last; ++i) {
        const std::array<double, kVars> r = sums<Far>(v, i);
        for (int k = 0; k < kVars; ++k) {
            const double R = v.inv[k][i];
            // The negated test also skips a NaN inverse coefficient, since NaN > 1e-14 is false.
            if (!(R > 1e-14)) continue;
            // d equals r*R - x; for example r = 6, R = 0.5 and x = 2 give d = (6 - 4)*0.5 = 1, so
            // x becomes 3.
            const double d = (r[k] - v.x[k][i] / R) * R;
            v.x[k][i] += d;
            sum[k] += std::fabs(d);
            if (res[k]) res[k][i] = d;
        }
    }
    return sum;
}

}  // namespace

void UpdateCoupledUnknowns(Model& m) {
    EquationSystem& e = m.eq;
    // All six normalising values are checked before any unknown changes, so a failure leaves the
    // values untouched.
    for (int eq = 1; eq <= 6; ++eq)
        if (e.ResidualNorm[static_cast<std::size_t>(eq)] < 1e-10)
            failWith(m, format("Error, residual not set for equation no. %d\n", eq), kSolverFailureExit);
    const Grid& g = m.grid;
    const CoupledView v = viewOf(m);
    const auto res = residualArrays(m);
    const bool far = m.par.EqScheme[static_cast<std::size_t>(e.iEquation)] == 1 && hasFarCoefficients(v);
    const std::array<double, kVars> sum = far ? changePass<true>(v, res, g.CellRangeFirst, g.CellRangeLast)
                                              : changePass<false>(v, res, g.CellRangeFirst, g.CellRangeLast);
    // Variable k's summed change goes to equation equation[k]; number 4 is skipped, so k = 3 maps
    // to 5 and epsilon to 6.
    constexpr std::array<std::size_t, kVars> equation{1, 2, 3, 5, 6};
    for (int k = 0; k < kVars; ++k) e.MaxResidual[equation[k]] = sum[k] / e.ResidualNorm[equation[k]];
}

void GaussSeidelCoupled5(Model& m, int first, int last, int n) {
    // An empty range or a non-positive count returns before the view is built.
    if (n <= 0 || first > last) return;
    const CoupledView v = viewOf(m);
    // Unlike UpdateCoupledUnknowns, split faces alone also select the far stencil here, provided
    // the far arrays exist.
    const bool far = (m.par.EqScheme[static_cast<std::size_t>(m.eq.iEquation)] == 1 || m.par.SplitFaceFlag > 0) &&
                     hasFarCoefficients(v);
    if (far)
        sweeps<true>(v, first, last, n);
    else
        sweeps<false>(v, first, last, n);
}

}  // namespace vemto
