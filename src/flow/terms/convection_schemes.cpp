/*
 * Assembles the convection terms of the transport equations over a range of faces.
 * ComputeCoefficientsSOU writes near and far neighbour coefficients with fixed second-order upwind
 * weights. coefficient1 writes near coefficients with first-order upwinding and power-law vertical
 * diffusion. LimiterSource leaves the coefficients alone and adds a deferred correction to
 * Csource, shaped by LimiterValue. The coefficient routines take their diffusion from
 * faceDiffusion and the damping and wall terms of the coefficient module.
 */
#include "flow/terms/convection_schemes.h"

#include <algorithm>
#include <cmath>

#include "flow/terms/coefficients.h"
#include "flow/terms/face_rules.h"
#include "model/model.h"
#include "runcontrol/run_log.h"

namespace vemto {

namespace {

// Diffusion of an interior surface with its direction factor and, across stratified vertical
// faces, the damping; the floor MinGamma / g' keeps at least the molecular part.
double souDiffusion(const Model& m, double Q, int s, int c1, int c2) {
    const Parameters& p = m.par;
    const FaceDiffusion fd = faceDiffusion(m, Q, s);
    double v = fd.vertical ? p.DiffFactorVert : p.DiffFactorHoriz;
    if (dampsVertical(p) && fd.vertical) v *= StratificationDamping(m, c1, c2);
    double D = fd.D0 * std::max(v, p.MinGamma / fd.Ge);
    if (p.WallDiffOption > 0) D += WallDiffusionTerm(m, s, c1, c2);
    return D;
}

}  // namespace

void ComputeCoefficientsSOU(Model& m, int first, int last) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    EquationSystem& e = m.eq;
    const SideArrays sides(e);
    g.Cidist[0] = 0.0;
    g.Cjdist[0] = 0.0;
    // Zeroing Fflux[0] makes a missing opposite surface (index 0) add nothing in the half-flux
    // terms below.
    m.flow.Fflux[0] = 0.0;
    const double* flux = m.flow.Fflux.data();
    const double Q = schmidtFactor(p.TurbulenceModel, e.iEquation);
    for (int s = first; s <= last; ++s) {
        const int c1 = g.Fcell1[s], c2 = g.Fcell2[s];
        const int t1 = g.Ftype1[s], t2 = g.Ftype2[s];
        const double F = flux[s];
        // Faces with a missing cell zero both the near and far coefficient of the existing cell,
        // so boundaries carry no convection or diffusion here.
        if (c1 == 0 || c2 == 0) {
            for (auto [code, cell] : {std::pair{t1, c1}, std::pair{t2, c2}}) {
                if (cell <= 0) continue;
                if (Array1<double>* a = sides.nearOf(code)) {
                    (*a)[cell] = 0.0;
                    (*sides.farOf(code))[cell] = 0.0;
                }
            }
        } else {
            const double D = souDiffusion(m, Q, s, c1, c2);
            // Side 1: the face value upwind from c2 takes the cell beyond c2.
            int far1 = 0, opposite1 = 0;
            switch (t1) {
                case SideEast: far1 = g.Ccelle[c2]; opposite1 = g.Csurfw[c1]; break;
                case SideNorth: far1 = g.Ccelln[c2]; opposite1 = g.Csurfs[c1]; break;
                case SideTop: far1 = g.Ccellt[c2]; opposite1 = g.Csurfb[c1]; break;
                // A reversed orientation reports -77 and returns, so the surfaces after s in the
                // range keep whatever coefficients they had.
                case SideSouth: case SideWest: case SideBottom: endOrDefer(m, -77); return;
                default: break;
            }
            if (t1 == SideEast || t1 == SideNorth || t1 == SideTop) {
                double& nearC = (*sides.nearOf(t1))[c1];
                double& farC = (*sides.farOf(t1))[c1];
                // When a cell lies beyond c2, the upwind value is extrapolated with weights 1.5
                // and -0.5: F = -2 with D = 1 gives near 4 and far -1. Without such a cell the
                // face falls back to first-order upwind.
                if (far1 > 0) {
                    nearC = std::max(-1.5 * F, 0.0) + D;
                    farC = -std::max(-0.5 * F, 0.0);
                } else {
                    nearC = std::max(-F, 0.0) + D;
                    farC = 0.0;
                }
                // Only a negative flux through c1's opposite surface adds here, by half its
                // magnitude: -4 adds 2, while 4 adds nothing.
                nearC += std::max(-0.5 * flux[opposite1], 0.0);
            }
            int far2 = 0, opposite2 = 0;
            switch (t2) {
                case SideWest: far2 = g.Ccellw[c1]; opposite2 = g.Csurfe[c2]; break;
                case SideSouth: far2 = g.Ccells[c1]; opposite2 = g.Csurfn[c2]; break;
                case SideBottom: far2 = g.Ccellb[c1]; opposite2 = g.Csurft[c2]; break;
                case SideEast: case SideNorth: case SideTop: endOrDefer(m, -78); return;
                default: break;
            }
            if (t2 == SideWest || t2 == SideSouth || t2 == SideBottom) {
                double& nearC = (*sides.nearOf(t2))[c2];
                double& farC = (*sides.farOf(t2))[c2];
                if (far2 > 0) {
                    // Mirror of side 1: a positive flux makes c1 upwind, extrapolated with the
                    // cell beyond c1.
                    nearC = std::max(1.5 * F, 0.0) + D;
                    farC = -std::max(0.5 * F, 0.0);
                } else {
                    nearC = std::max(F, 0.0) + D;
                    farC = 0.0;
                }
                nearC += std::max(0.5 * flux[opposite2], 0.0);
            }
        }
        // Folding the far terms into the near ones gives a 7-point stencil in that direction with
        // the same coefficient sum.
        const bool foldEastWest = p.SouFoldDirection == 1 && t1 == SideEast;
        const bool foldVertical = p.SouFoldDirection == 3 && t1 == SideTop;
        // For example, near 4 and far -1 become near 3 and far 0.
        if (foldEastWest || foldVertical) {
            Array1<double>& n1 = foldEastWest ? e.Cae : e.Cat;
            Array1<double>& f1 = foldEastWest ? e.Caee : e.Catt;
            Array1<double>& n2 = foldEastWest ? e.Caw : e.Cab;
            Array1<double>& f2 = foldEastWest ? e.Caww : e.Cabb;
            n1[c1] += f1[c1];
            f1[c1] = 0.0;
            n2[c2] += f2[c2];
            f2[c2] = 0.0;
        }
    }
}

// With the face value taken as fU + 0.5 psi (fU - fUU), as LimiterSource does, psi = 1 (scheme 17)
// is the linear upwind extrapolation, psi = 0 (18) plain upwind, and psi = r the central value. At
// r = 2, scheme 16 gives 1, 15 gives 2, 19 gives 1.5 and 10 gives 1.75.
double LimiterValue(int scheme, double r) {
    switch (scheme) {
        case 10: return 0.75 * r + 0.25;
        case 11: return 0.5 * (1.3333 * r + 0.666667);
        case 12: return std::max(0.0, std::min({2.0 * r, 0.75 * r + 0.25, 4.0}));
        // (r + |r|) is 0 for negative r, so r = -3 here, or r = -1 in scheme 14, gives 0/0.
        // LimiterSource turns that NaN into no correction.
        case 13: return 2.0 * (r + std::fabs(r)) / (r + 3.0);
        case 14: return (r + std::fabs(r)) / (r + 1.0);
        case 15: return std::max({0.0, std::min(2.0 * r, 1.0), std::min(r, 2.0)});
        case 16: return std::max(0.0, std::min(r, 1.0));
        case 17: return 1.0;
        case 18: return 0.0;
        case 19: return std::max(0.0, std::min({2.0 * r, 0.5 * r + 0.5, 2.0}));
        default: return std::nan("");
    }
}

void LimiterSource(Model& m, int first, int last) {
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    FlowState& f = m.flow;
    const Array1<double>* values = nullptr;
    switch (e.iEquation) {
        case 1: values = &f.Cu; break;
        case 2: values = &f.Cv; break;
        case 3: values = &f.Cw; break;
        case 5: values = &f.Ckinen; break;
        case 6: values = &f.Cepsilon; break;
        default: return;
    }
    const Array1<double>& v = *values;
    const int scheme = m.par.EqScheme[static_cast<std::size_t>(e.iEquation)];
    // Every listed scheme is finite at r = 0 and the default is NaN, so this probe tells schemes
    // 10..19 from any other.
    const bool known = !std::isnan(LimiterValue(scheme, 0.0));
    const double* flux = f.Fflux.data();
    for (int s = first; s <= last; ++s) {
        const int c1 = g.Fcell1[s], c2 = g.Fcell2[s];
        if (c1 == 0 || c2 == 0 || !known) continue;
        const double F = flux[s];
        double fU = 0.0, fD = 0.0, fUU = 0.0;
        if (F > 0.0 && g.Fcell1far[s] > 0) {
            fU = v[c1];
            fD = v[c2];
            fUU = v[g.Fcell1far[s]];
        } else if (F < 0.0 && g.Fcell2far[s] > 0) {
            fU = v[c2];
            fD = v[c1];
            fUU = v[g.Fcell2far[s]];
        } else {
            continue;  // no flux or no cell beyond the upwind one: no correction
        }
        // r is the downstream over the upstream difference: fUU = 0, fU = 1 and fD = 3 give r = 2.
        // The 1e-30 keeps a flat upwind pair finite, though r then grows very large.
        const double r = (fD - fU) / (1e-30 + fU - fUU);
        double psi = LimiterValue(scheme, r);
        if (std::isnan(psi)) psi = 0.0;
        // S leaves c1 and enters c2 for either sign of F, so the sum of the sources is unchanged.
        // F = 2, fU - fUU = 1 and psi = 1 give S = 1.
        const double S = 0.5 * F * (fU - fUU) * psi;
        e.Csource[c1] -= S;
        e.Csource[c2] += S;
    }
}

void coefficient1(Model& m, int first, int last) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    EquationSystem& e = m.eq;
    FlowState& f = m.flow;
    g.Cidist[0] = 0.0;
    g.Cjdist[0] = 0.0;
    f.Cu[0] = 0.0;
    f.Cv[0] = 0.0;
    const SideArrays sides(e);
    const double Q = schmidtFactor(p.TurbulenceModel, e.iEquation);
    const double* flux = f.Fflux.data();
    const bool damps = dampsVertical(p);
    for (int s = first; s <= last; ++s) {
        const int c1 = g.Fcell1[s], c2 = g.Fcell2[s];
        const int t1 = g.Ftype1[s], t2 = g.Ftype2[s];
        const double F = flux[s];
        // Only the near coefficient of the existing cell is zeroed; this routine never touches far
        // coefficients.
        if (c1 == 0 || c2 == 0) {
            for (auto [code, cell] : {std::pair{t1, c1}, std::pair{t2, c2}})
                if (cell > 0)
                    if (Array1<double>* a = sides.nearOf(code)) (*a)[cell] = 0.0;
            continue;
        }
        const FaceDiffusion fd = faceDiffusion(m, Q, s);
        const double Pe = std::fabs(F / (fd.D0 + 1e-20));
        const double h = 1.0 - 0.1 * std::min(Pe, 20.0);
        const double v = fd.vertical ? std::max(0.0, h * h * h * h * h) * p.DiffFactorVert : p.DiffFactorHoriz;
        double D;
        if (damps && fd.vertical) {
            const double vd = v * StratificationDamping(m, c1, c2);
            D = vd * fd.D0 * std::max(vd, p.MinGamma / fd.Ge);
        } else {
            D = v * fd.D0;
        }
        if (p.WallDiffOption > 0) D += WallDiffusionTerm(m, s, c1, c2);
        // A side code outside the normal orientation is logged. If logTextOrDefer returns false
        // the routine stops; otherwise that side keeps its old value and the loop goes on.
        if (t1 == SideEast || t1 == SideNorth || t1 == SideTop)
            (*sides.nearOf(t1))[c1] = std::max(-F, 0.0) + D;
        else
            if (!logTextOrDefer(m, format("Error in coefficient1 computation, surface %d, cell %d, type %d\n", s, c1, t1)))
                return;
        if (t2 == SideSouth || t2 == SideWest || t2 == SideBottom)
            (*sides.nearOf(t2))[c2] = std::max(F, 0.0) + D;
        else
            if (!logTextOrDefer(m, format("Error in coefficient1 computation, surface %d, cell %d, type %d\n", s, c2, t2)))
                return;
    }
}

}  // namespace vemto
