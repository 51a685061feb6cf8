/*
 * Fills the neighbour coefficients Cae..Cab face by face for two kinds of equation. Solid stress
 * uses the elastic constants in one of three forms chosen by StressFaceType. Sediment uses
 * convection and diffusion with settling and power-law damping. Each face links Fcell1 and Fcell2,
 * with 0 meaning none, and side codes Ftype1 and Ftype2 route its value through SideArrays to a
 * coefficient array. SedimentFaceCoefficients then scales the coefficients for transient runs and
 * calls SplitFaceCoefficients, which sets per-neighbour coefficients for cells whose horizontal
 * side faces several cells.
 */
#include "flow/terms/face_coefficients.h"

#include <algorithm>
#include <cmath>

#include "flow/terms/coefficients.h"
#include "flow/terms/face_rules.h"
#include "model/model.h"
#include "runcontrol/run_kind.h"

namespace vemto {

namespace {

double powerLaw(double F, double D) {
    // Computes (1-0.1*Pe)^5 with Pe=|F|/D capped at 20, clamped at 0. For example, F 5 and D 1
    // give 0.03125, and Pe of 10 or more gives 0.
    const double x = 1.0 - 0.1 * std::min(std::fabs(F) / (D + 1e-20), 20.0);
    return std::max(0.0, x * x * x * x * x);
}

void set(const SideArrays& sides, int code, int cell, double value) {
    // A code with no array from nearOf is ignored.
    if (Array1<double>* a = sides.nearOf(code)) (*a)[cell] = value;
}

// Bottom or top code on either side (the sediment coefficients accept both).
bool verticalEitherWay(const Grid& g, int s) {
    const auto v = [](int t) { return t == SideBottom || t == SideTop; };
    return v(g.Ftype1[s]) || v(g.Ftype2[s]);
}

}  // namespace

void StressFaceCoefficients(Model& m, int component, int first, int last) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    EquationSystem& e = m.eq;
    const SideArrays sides(e);
    // Index 0 stands for a missing cell, so distances read through it are 0.
    g.Cidist[0] = 0.0;
    g.Cjdist[0] = 0.0;
    const double E = p.ElasticModulus, nu = p.PoissonRatio;
    const int form = p.StressFaceType;
    // Any other form leaves the coefficients untouched.
    if (form != 9 && form != 5 && form != 2) return;
    for (int s = first; s <= last; ++s) {
        const int c1 = g.Fcell1[s], c2 = g.Fcell2[s];
        const int t1 = g.Ftype1[s], t2 = g.Ftype2[s];
        const double A = g.Farea[s], d = g.Fweight1[s] + g.Fweight2[s];
        const bool boundary = c1 == 0 || c2 == 0;
        if (form == 9) {
            double Kh = 0.0, Kv = 0.0;
            if (!boundary) {
                // The summed face weights act as the distance. Equation 3 swaps which stiffness
                // goes to the horizontal sides and which to the vertical side, and boundary faces
                // get 0.
                const double along = E * A / ((1.0 - nu * nu) * d), across = E * A / ((2.0 + nu) * d);
                Kh = m.eq.iEquation == 3 ? across : along;
                Kv = m.eq.iEquation == 3 ? along : across;
            }
            if (c1 > 0) {
                if (t1 >= 1 && t1 <= 4) set(sides, t1, c1, Kh);
                else if (t1 == SideTop) e.Cat[c1] = Kv;
            }
            if (c2 > 0) {
                if (t2 >= 1 && t2 <= 4) set(sides, t2, c2, Kh);
                else if (t2 == SideBottom) e.Cab[c2] = Kv;
            }
        } else if (form == 5) {
            // Horizontal values are written only on the c2 side, chosen by c1's code t1.
            const double x = boundary ? 0.0 : m.flow.TwoShearModulus * g.FareaZ[s];
            // The horizontal terms go to the coefficients of c2.
            if (c2 > 0 && t1 == SideSouth) e.Cas[c2] = x;
            if (c2 > 0 && t1 == SideEast) e.Cae[c2] = x;
            if (c1 > 0 && t1 == SideTop) e.Cat[c1] = x / d;
            if (c2 > 0 && t2 == SideBottom) e.Cab[c2] = x / d;
        } else {
            const double x = boundary ? 0.0 : 0.5 * E * A;
            const double F = m.flow.Fflux[s];
            if (c1 > 0) {
                if (t1 >= 1 && t1 <= 4) {
                    set(sides, t1, c1, F < 0.0 ? x / g.Fweight1[s] : 0.0);
                } else if (t1 == SideTop) {
                    // Component 3 uses the distance from c1's centre to the centre of the cell
                    // above; component 2 uses it only for negative flux.
                    if (component == 3)
                        e.Cat[c1] = E * g.FareaZ[s] / (g.Ckdist[c1] + g.Ckdist[g.Ccellt[c1]]);
                    else if (component == 2 && F < 0.0)
                        e.Cat[c1] = 0.5 * E * std::fabs(g.FareaY[s]) / g.Fweight1[s];
                }
            }
            if (c2 > 0) {
                if (t2 >= 1 && t2 <= 4) set(sides, t2, c2, F > 0.0 ? x / g.Fweight2[s] : 0.0);
                else if (t2 == SideBottom) e.Cab[c2] = 0.0;
            }
        }
    }
}

void SedimentFaceCoefficients(Model& m, int first, int last) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    EquationSystem& e = m.eq;
    const SideArrays sides(e);
    // Settling reduces the flux on vertical faces by settling times FareaZ.
    const double settling = 1000.0 * p.FallVelocity[1];
    for (int s = first; s <= last; ++s) {
        const int c1 = g.Fcell1[s], c2 = g.Fcell2[s];
        const double w1 = g.Fweight1[s], w2 = g.Fweight2[s];
        const bool vertical = verticalEitherWay(g, s);
        double F = m.flow.Fflux[s];
        if (vertical) F -= settling * g.FareaZ[s];
        double D = 0.0;
        // Only interior faces diffuse; boundary faces keep convection alone.
        if (c1 != 0 && c2 != 0) {
            const double inv = 1.0 / (1e-20 + w1 + w2);
            double G;
            if (p.TurbulenceModel == 6) {
                G = vertical ? p.ConstDiffVert : p.ConstDiffHoriz;
            } else {
                const Array1<double>& gam = vertical ? m.flow.CvertGamma : m.flow.Cgamma;
                // Each cell is weighted by the other cell's weight. For example, w1 1, w2 3, gamma
                // 2 at c1 and 6 at c2 give 3.
                G = (w1 * gam[c2] + w2 * gam[c1]) * inv;
            }
            if (p.TurbDensFlag == 3 && vertical) G = p.MinGamma;
            const double D0 = g.Farea[s] * inv * G / p.SchmidtNumber;
            double f = p.DiffFactorHoriz;
            if (vertical) {
                f = powerLaw(F, D0) * p.DiffFactorVert;
                if (dampsVertical(p)) f *= StratificationDamping(m, c1, c2);
            }
            // Keeps D at least D0*MinGamma/G whatever the damping.
            D = D0 * std::max(f, p.MinGamma / (G + 1e-20));
        }
        // Upwind: each side takes the part of the flux entering it, plus D.
        if (c1 > 0) set(sides, g.Ftype1[s], c1, std::max(-F, 0.0) + D);
        if (c2 > 0) set(sides, g.Ftype2[s], c2, std::max(F, 0.0) + D);
    }
    const double v = p.TimeWeighting;
    if (transientRun(p) && v > 1e-8)
        for (Array1<double>* a : {&e.Cae, &e.Caw, &e.Can, &e.Cas, &e.Cat, &e.Cab})
            for (int c = 1; c <= g.NoCells; ++c) (*a)[c] *= 1.0 - v;
    if (p.SplitFaceFlag > 0) SplitFaceCoefficients(m);
}

void SplitFaceCoefficients(Model& m) {
    const Parameters& p = m.par;
    if (p.SplitFaceFlag == 0) return;
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    const Array1<double>& gamma = m.flow.Cgamma;
    const double* flux = m.flow.Fflux.data();
    // EqScheme 1 for the current equation selects the second-order branch.
    const bool secondOrder = p.EqScheme[static_cast<std::size_t>(e.iEquation)] == 1;
    struct Side {
        const Array1<int>& count;
        const Array2<int>& list;
        const Array1<int>& theirSurface;  // the neighbour's surface toward P
        Array1<double>& theirCoefficient;
        Array1<double>& own;
        Array2<double>& coeff;
        Array2<double>& farCoeff;
        bool towardPositive;  // east and north: P is Fcell1, F > 0 leaves P
        const Array1<int>& beyond;
        const Array1<int>& nearTest;
        const Array1<double>& half;
        bool plainDiffusion;  // the second-order form takes D without the power law (north side)
    };
    // Each entry writes the neighbour's opposite coefficient; the east side, for instance, sets
    // the neighbour's Caw.
    Side sides[] = {
        {g.CsplitCountE, g.CsplitFirstE, g.Csurfw, e.Caw, e.Cae, e.CsplitCaE, e.CsplitSouE, true, g.Ccelle, g.Ccellw, g.Cidist, false},
        {g.CsplitCountW, g.CsplitFirstW, g.Csurfe, e.Cae, e.Caw, e.CsplitCaW, e.CsplitSouW, false, g.Ccellw, g.Ccelle, g.Cidist, false},
        {g.CsplitCountN, g.CsplitFirstN, g.Csurfs, e.Cas, e.Can, e.CsplitCaN, e.CsplitSouN, true, g.Ccelln, g.Ccells, g.Cjdist, true},
        {g.CsplitCountS, g.CsplitFirstS, g.Csurfn, e.Can, e.Cas, e.CsplitCaS, e.CsplitSouS, false, g.Ccells, g.Ccelln, g.Cjdist, false}};
    for (int P = g.CellRangeFirst; P <= g.CellRangeLast; ++P) {
        for (Side& side : sides) {
            const int n = side.count[P];
            if (n <= 0) continue;
            const int f = side.list(P, 0);
            for (int j = 0; j < n; ++j) {
                // A split side's neighbours are consecutive cell numbers starting at list(P,0).
                const int nb = f + j;
                const int s = side.theirSurface[nb];
                const double F = flux[s];
                const double w1 = g.Fweight1[s], w2 = g.Fweight2[s];
                const double sum = 1e-20 + w1 + w2;
                // Each gamma is weighted by the other cell's weight over the sum, and the area is
                // divided by the sum once more as a distance.
                const double D = g.Farea[s] * (w2 * gamma[P] + w1 * gamma[nb]) / (sum * sum);
                const double Dp = powerLaw(F, D) * D;
                // Flow out of P: positive flux on the east and north sides, negative on the others.
                const double out = side.towardPositive ? F : -F;
                if (!secondOrder) {
                    side.theirCoefficient[nb] = std::max(out, 0.0) + Dp;
                    side.coeff(P, j) = std::max(-out, 0.0) + Dp;
                    continue;
                }
                // Zero flux leaves this entry's second-order coefficients unchanged.
                if (F == 0.0) continue;
                const double B = side.plainDiffusion ? D : Dp;
                if (out > 0.0) {
                    side.coeff(P, j) = B;
                    side.farCoeff(P, j) = 0.0;
                    continue;
                }
                const int far = side.beyond[nb];
                const double aF = std::fabs(F);
                // With no cell beyond nb, full upwind is used with no far term.
                if (far < 1) {
                    side.coeff(P, j) = B + aF;
                    side.farCoeff(P, j) = 0.0;
                    continue;
                }
                // J comes from the half widths. For example, equal widths give J 1.5, a far
                // coefficient of -0.5*|F| and a coefficient of B+1.5*|F|, or B+1.995*|F| when
                // nearTest names a cell.
                const double J = (2.0 * side.half[nb] + side.half[far]) / (side.half[nb] + side.half[far]);
                side.farCoeff(P, j) = -(J - 1.0) * aF;
                const double Jn = side.nearTest[nb] >= 1 ? 1.33 * J : J;
                side.coeff(P, j) = B + Jn * aF;
            }
            // The per-neighbour arrays now carry this side, so the single coefficient is zeroed.
            side.own[P] = 0.0;
        }
    }
}

}  // namespace vemto
