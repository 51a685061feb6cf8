/*
 * Builds the six neighbour coefficients of the current transport equation, cell by cell, from the
 * face mass fluxes Fflux and the cell eddy viscosities. ComputeCoefficients chooses the path. The
 * second-order-upwind scheme runs secondOrder serially over the whole face range. Any other scheme
 * runs CoefficientLoop on NoThreads partitions and then CoefficientFinalSteps once. Each face's
 * diffusion comes from faceDiffusion or its inlined copy, may be scaled by StratificationDamping
 * across vertical faces and raised by WallDiffusionTerm, and is written through the side arrays
 * SideArrays maps to each side code.
 */
#include "flow/terms/coefficients.h"

#include <algorithm>
#include <cmath>

#include "flow/terms/face_coefficients.h"
#include "flow/terms/face_rules.h"
#include "flow/terms/min_max.h"
#include "model/model.h"
#include "runcontrol/run_kind.h"
#include "solvers/partitions.h"

namespace vemto {

// Peaks at t = 4.029325, where it returns 0.9999726, and falls off with |t - 4.029325| to the
// power 1.894816 on either side.
double waterDensity(double t) { return 0.9999726 * (1.0 - 9.297173e-06 * std::pow(std::fabs(t - 4.029325), 1.894816)); }

double cellTemperature(const Model& m, int c) {
    // Component 0 is read as the temperature only when the run has components and Ccomponent is
    // allocated; otherwise the fixed WaterTemperature serves every cell.
    if (m.par.NoComponents > 0 && m.wq.Ccomponent.allocated()) return m.wq.Ccomponent(0, c);
    return m.par.WaterTemperature;
}

namespace {

double horizontalSpeed(const FlowState& f, int c) { return std::sqrt(f.Cu[c] * f.Cu[c] + f.Cv[c] * f.Cv[c]); }

void assign(const SideArrays& sides, int code, int cell, double value) {
    if (cell <= 0) return;
    if (Array1<double>* a = sides.nearOf(code)) (*a)[cell] = value;
}

// The second-order-upwind scheme over the whole range: diffusion of every surface, then the
// upwind convection with its far terms.
void secondOrder(Model& m, int first, int last) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    const SideArrays sides(m.eq);
    const double Q = schmidtFactor(p.TurbulenceModel, m.eq.iEquation);
    const double* flux = m.flow.Fflux.data();
    // First pass: each face's diffusion is assigned, not added, to both cells, and their far
    // coefficients are zeroed. The convection pass below adds onto these values, so it must come
    // second.
    for (int s = first; s <= last; ++s) {
        const int c1 = g.Fcell1[s], c2 = g.Fcell2[s];
        const FaceDiffusion fd = faceDiffusion(m, Q, s);
        double D = 0.0;
        if (c1 != 0 && c2 != 0) {
            double f2 = fd.vertical ? p.DiffFactorVert : p.DiffFactorHoriz;
            if (dampsVertical(p) && fd.vertical) f2 *= StratificationDamping(m, c1, c2);
            // The direction factor is floored at MinGamma / Ge, so D never drops below Q A
            // MinGamma / (w1 + w2), whatever the damping does.
            D = fd.D0 * std::max(f2, p.MinGamma / fd.Ge);
        }
        if (p.WallDiffOption > 0 && c1 > 0 && c2 > 0) D += WallDiffusionTerm(m, s, c1, c2);
        for (auto [code, cell] : {std::pair{g.Ftype1[s], c1}, std::pair{g.Ftype2[s], c2}}) {
            if (cell <= 0) continue;
            if (Array1<double>* a = sides.nearOf(code)) {
                (*a)[cell] = D;
                (*sides.farOf(code))[cell] = 0.0;
            }
        }
    }
    const Array1<double>* half[7] = {nullptr, &g.Cjdist, &g.Cidist, &g.Cjdist, &g.Cidist, &g.Ckdist, &g.Ckdist};
    for (int s = first; s <= last; ++s) {
        const int c1 = g.Fcell1[s], c2 = g.Fcell2[s];
        if (g.Fjoined[s] != 0 || (c1 == 0 && c2 == 0)) continue;
        const double F = flux[s];
        int code, U, D;
        // A negative flux runs from c2 into c1, so c2 is upwind. This case is handled only when c1
        // sees the face as its east, north or top side, and a positive flux only when c2 sees it
        // as west, south or bottom. Other orientations get no convection here.
        if (F < 0.0) {
            code = g.Ftype1[s];
            if (code != SideEast && code != SideNorth && code != SideTop) continue;
            U = c2;
            D = c1;
        } else {
            code = g.Ftype2[s];
            if (code != SideWest && code != SideSouth && code != SideBottom) continue;
            U = c1;
            D = c2;
        }
        const Array1<int>& nb = neighbourMap(g, code);
        if (U <= 0 || D <= 0 || nb[D] == 0) continue;
        const int UU = nb[U];
        const Array1<double>& d = *half[code];
        // Extrapolation weight from the half sizes of U and UU. On a uniform grid J = 1.5, and
        // d[U] = 1 with d[UU] = 2 gives J = 4/3. Without UU, J = 1, which leaves plain upwind.
        const double J = UU > 0 ? (2.0 * d[U] + d[UU]) / (d[U] + d[UU]) : 1.0;
        // With |F| = 2 and J = 1.5, D's near coefficient grows by 3 and its far one becomes -1.
        // U's coefficient on the same side code, toward UU, grows by 1.
        const double aF = std::fabs(F);
        (*sides.nearOf(code))[D] += aF * J;
        (*sides.farOf(code))[D] = -(J - 1.0) * aF;
        (*sides.nearOf(code))[U] += (J - 1.0) * aF;
    }
}

}  // namespace

FaceDiffusion faceDiffusion(const Model& m, double Q, int s) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const int c1 = g.Fcell1[s], c2 = g.Fcell2[s];
    FaceDiffusion d;
    d.vertical = isVerticalSurface(g, s);
    const double w1 = g.Fweight1[s], w2 = g.Fweight2[s];
    const double inv = 1.0 / (1e-20 + w1 + w2);
    double G;
    if (p.TurbulenceModel == 6) {
        G = d.vertical ? p.ConstDiffVert : p.ConstDiffHoriz;
    } else {
        const Array1<double>& gam = d.vertical ? m.flow.CvertGamma : m.flow.Cgamma;
        // The weights are crossed: w1 = 0.3 and w2 = 0.7 give 0.3 gam[c2] + 0.7 gam[c1]. The 1e-20
        // in inv keeps two zero weights finite.
        G = (w1 * gam[c2] + w2 * gam[c1]) * inv;
    }
    if (p.TurbDensFlag == 3 && d.vertical) G = p.MinGamma;
    d.Ge = std::max(G, p.MinGamma);
    d.D0 = Q * g.Farea[s] * inv * d.Ge;
    return d;
}

// Ri = N (dz/dV)^2 with N = 9.81 (rho1 - rho2) / dz, so a positive N means the lower cell is
// denser. The result (1 + 10 DensityMultiplier Ri)^(-1.5 DampingExponent) is 2^-1.5, about 0.35,
// for Ri = 0.1, a multiplier of 1 and an exponent of 1.
double StratificationDamping(const Model& m, int c1, int c2) {
    const Grid& g = m.grid;
    const double dz = g.Ckdist[c1] + g.Ckdist[c2];
    const double N = 9.81 * (waterDensity(cellTemperature(m, c1)) - waterDensity(cellTemperature(m, c2))) / dz;
    // A neutral or unstable column is not damped; this also keeps equal levels and equal speeds
    // from forming 0/0.
    if (!(N > 0.0)) return 1.0;
    // The 1e-6 offset makes equal speeds give a finite Ri; only the square of dV enters Ri, so its
    // sign does not matter.
    const double dV = horizontalSpeed(m.flow, c1) - horizontalSpeed(m.flow, c2) + 1e-6;
    const double term = 10.0 * m.par.DensityMultiplier;
    if (term <= 0.0 || m.par.DampingExponent == 0.0) return 1.0;
    // A stable column without shear has an unbounded Richardson number: full damping.
    if (dV == 0.0) return 0.0;
    const double Ri = std::max(0.0, N * (dz / dV) * (dz / dV));
    return std::pow(1.0 + term * Ri, -1.5 * m.par.DampingExponent);
}

// Faces whose first side code is 5 or above get nothing. Options 2 and 4 keep only faces where
// either cell's bottom coefficient Cab is zero when this runs. Options 3 and 4 scale by the mean
// bed-form height over the summed depths of the two bed cells.
double WallDiffusionTerm(const Model& m, int s, int c1, int c2) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    if (g.Ftype1[s] >= 5) return 0.0;
    const FlowState& f = m.flow;
    const double um = 0.5 * (f.Cu[c1] + f.Cu[c2]), vm = 0.5 * (f.Cv[c1] + f.Cv[c2]);
    const double base = 1000.0 * g.Farea[s] * p.WallDiffCoeff * std::sqrt(um * um + vm * vm);
    const bool nearBed = m.eq.Cab[c1] == 0.0 || m.eq.Cab[c2] == 0.0;
    auto bedForm = [&] {
        const int b1 = g.Cbedcell[c1], b2 = g.Cbedcell[c2];
        return 0.5 * (m.bed.BbedFormHeight[b1] + m.bed.BbedFormHeight[b2]) / (1e-30 + g.Bdepth[b1] + g.Bdepth[b2]);
    };
    switch (p.WallDiffOption) {
        case 1: return base;
        case 2: return nearBed ? base : 0.0;
        case 3: return base * bedForm();
        case 4: return nearBed ? base * bedForm() : 0.0;
        default: return 0.0;
    }
}

// The element pointer of an allocated array indexed directly by i (lower bound taken off once).
template <class T>
T* indexBase(Array1<T>& a) {
    return a.data() - a.lo();
}
template <class T>
const T* indexBase(const Array1<T>& a) {
    return a.data() - a.lo();
}

// Flattened: the face diffusion and the side lookups are inlined into the loop over the faces.
// The common case (no wall diffusion, no damping, eddy-viscosity diffusion) reads the arrays
// through raw pointers taken once; it computes what faceDiffusion and the general loop compute,
// in the same order, its maxima and minima without branches (maxOf, minOf).
[[gnu::flatten]] void CoefficientLoop(Model& m, int first, int last) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const SideArrays sides(m.eq);
    const double Q = schmidtFactor(p.TurbulenceModel, m.eq.iEquation);
    const double* flux = m.flow.Fflux.data();
    const bool damps = dampsVertical(p);
    if (!damps && p.WallDiffOption <= 0 && p.TurbulenceModel != 6 && first <= last) {
        double* near[7] = {};
        // Every one of the six near arrays is dereferenced here without the null check of nearOf,
        // so all must exist.
        for (int code = 1; code <= 6; ++code) near[code] = indexBase(*sides.near[code]);
        const int *c1s = indexBase(g.Fcell1), *c2s = indexBase(g.Fcell2);
        const int *t1s = indexBase(g.Ftype1), *t2s = indexBase(g.Ftype2);
        const double *w1s = indexBase(g.Fweight1), *w2s = indexBase(g.Fweight2), *area = indexBase(g.Farea);
        const double *gam = indexBase(m.flow.Cgamma), *vgam = indexBase(m.flow.CvertGamma);
        const bool minVertical = p.TurbDensFlag == 3;
        const double minGamma = p.MinGamma, fVert = p.DiffFactorVert, fHoriz = p.DiffFactorHoriz;
        for (int s = first; s <= last; ++s) {
            const int c1 = c1s[s], c2 = c2s[s];
            const int t1 = t1s[s], t2 = t2s[s];
            const double F = flux[s];
            double D = 0.0;
            if (c1 != 0 && c2 != 0) {
                const bool vertical = t1 == SideBottom || t2 == SideBottom;
                const double w1 = w1s[s], w2 = w2s[s];
                const double inv = 1.0 / (1e-20 + w1 + w2);
                const double* gm = vertical ? vgam : gam;
                double G = (w1 * gm[c2] + w2 * gm[c1]) * inv;
                if (minVertical && vertical) G = minGamma;
                const double Ge = maxOf(G, minGamma);
                const double D0 = Q * area[s] * inv * Ge;
                double f;
                if (vertical) {
                    // Power-law damping by the Peclet number. Pe = 5 gives x = 0.5 and a factor of
                    // 0.03125. Pe of 10 or more gives no vertical diffusion, and the cap at 20
                    // bounds x at -1.
                    const double Pe = std::fabs(F) / (D0 + 1e-20);
                    const double x = 1.0 - 0.1 * minOf(Pe, 20.0);
                    f = maxOf(0.0, x * x * x * x * x) * fVert;
                } else {
                    f = fHoriz;
                }
                D = D0 * f;
            }
            // With F = 3 and D = 1, upwind c1 gets 1 and c2 gets 4, its inflow from c1 added.
            // Faces with a missing cell keep D = 0 but still give the existing cell its
            // convection.
            if (c1 > 0 && t1 >= 1 && t1 <= 6) near[t1][c1] = maxOf(-F, 0.0) + D;
            if (c2 > 0 && t2 >= 1 && t2 <= 6) near[t2][c2] = maxOf(F, 0.0) + D;
        }
        return;
    }
    for (int s = first; s <= last; ++s) {
        const int c1 = g.Fcell1[s], c2 = g.Fcell2[s];
        const double F = flux[s];
        double D = 0.0;
        if (c1 != 0 && c2 != 0) {
            const FaceDiffusion fd = faceDiffusion(m, Q, s);
            double f;
            if (fd.vertical) {
                const double Pe = std::fabs(F) / (fd.D0 + 1e-20);
                const double x = 1.0 - 0.1 * std::min(Pe, 20.0);
                f = std::max(0.0, x * x * x * x * x) * p.DiffFactorVert;
                if (damps) f *= StratificationDamping(m, c1, c2);
            } else {
                f = p.DiffFactorHoriz;
            }
            D = fd.D0 * f;
            if (p.WallDiffOption > 0 && c1 > 0 && c2 > 0) D += WallDiffusionTerm(m, s, c1, c2);
        }
        assign(sides, g.Ftype1[s], c1, std::max(-F, 0.0) + D);
        assign(sides, g.Ftype2[s], c2, std::max(F, 0.0) + D);
    }
}

void CoefficientFinalSteps(Model& m) {
    const Parameters& p = m.par;
    const double v = p.TimeWeighting;
    // Scales the six near coefficients of cells 1..NoCells by 1 - TimeWeighting, so 0.5 halves
    // them. It must run once after all partitions, since a second call scales again.
    if (transientRun(p) && v > 1e-8) {
        EquationSystem& e = m.eq;
        forEachPartition(1, m.grid.NoCells, p.NoThreads, [&e, v](int a, int b) {
            for (Array1<double>* c : {&e.Cae, &e.Caw, &e.Cas, &e.Can, &e.Cat, &e.Cab})
                for (int i = a; i <= b; ++i) (*c)[i] *= 1.0 - v;
        });
    }
    if (p.SplitFaceFlag > 0) SplitFaceCoefficients(m);
}

void ComputeCoefficients(Model& m, int first, int last) {
    Grid& g = m.grid;
    // Index 0 stands for no cell; zeroing these entries makes reads through a missing neighbour
    // return zero.
    g.Cidist[0] = 0.0;
    g.Cjdist[0] = 0.0;
    m.flow.Cu[0] = 0.0;
    m.flow.Cv[0] = 0.0;
    if (m.par.EqScheme[static_cast<std::size_t>(m.eq.iEquation)] == 1) {
        // secondOrder adds to the upwind cell's coefficients as well as to the face's downstream
        // cell, and it runs unpartitioned. It skips CoefficientFinalSteps, so no time weighting is
        // applied, only the split faces.
        secondOrder(m, first, last);
        if (m.par.SplitFaceFlag > 0) SplitFaceCoefficients(m);
        return;
    }
    forEachPartition(first, last, m.par.NoThreads, [&m](int a, int b) { CoefficientLoop(m, a, b); });
    CoefficientFinalSteps(m);
}

}  // namespace vemto
