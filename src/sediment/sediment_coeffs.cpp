/*
 * Fills the sediment equation's neighbour coefficients face by face. Each cell's coefficient on a
 * face is the upwind part of the face flux plus a diffusion term. On vertical faces the flux is
 * first reduced by the settling of each size, and the diffusion is scaled by a power-law factor
 * and optional density damping. After each size's faces, the six coefficients of every cell are
 * weighted in time; once all sizes are done, the split-face lists are built.
 * ComputeScalarFaceCoeffs is a horizontal-only variant with a plain floor.
 */
#include "sediment/sediment_coeffs.h"

#include <algorithm>
#include <cmath>

#include "flow/terms/coefficients.h"
#include "flow/terms/face_coefficients.h"
#include "flow/terms/face_rules.h"
#include "model/model.h"
#include "runcontrol/run_kind.h"

namespace vemto {

namespace {

// A face between a cell and the one above it: the top code on either side.
bool isVerticalFace(const Grid& g, int s) { return g.Ftype1[s] == SideTop || g.Ftype2[s] == SideTop; }

// The coefficient array of side code t (1 south .. 6 top) for size k; null for other codes.
Array1<double>* horizontalOf(EquationSystem& e, int t) {
    // Bottom and top codes return null here; store writes those to the per-size vertical arrays
    // instead.
    switch (t) {
        case SideSouth: return &e.Cas;
        case SideEast: return &e.Cae;
        case SideNorth: return &e.Can;
        case SideWest: return &e.Caw;
        default: return nullptr;
    }
}

void store(EquationSystem& e, int k, int t, int c, double value) {
    // A face side with no cell (c ≤ 0) gets no coefficient.
    if (c <= 0) return;
    if (t == SideBottom) e.CabSize(k, c) = value;
    else if (t == SideTop) e.CatSize(k, c) = value;
    else if (Array1<double>* a = horizontalOf(e, t)) (*a)[c] = value;
}

double fifthPower(double x) { return x * x * x * x * x; }

// The diffusion D of interior surface s whose convective flux (settling included) is F.
double sedimentDiffusion(const Model& m, int s, double F, bool vertical) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const int c1 = g.Fcell1[s], c2 = g.Fcell2[s];
    if (c1 == 0 || c2 == 0) return 0.0;
    // The 1e-20 keeps zero weights from dividing by zero. Each cell's eddy viscosity is weighted
    // by the other cell's weight.
    const double r = 1.0 / (1e-20 + g.Fweight1[s] + g.Fweight2[s]);
    double G;
    if (p.TurbulenceModel == 6) {
        G = vertical ? p.ConstDiffVert : p.ConstDiffHoriz;
    } else {
        const bool bottom = g.Ftype1[s] == SideBottom || g.Ftype2[s] == SideBottom;
        const Array1<double>& gamma = bottom ? m.flow.CvertGamma : m.flow.Cgamma;
        G = (g.Fweight1[s] * gamma[c2] + g.Fweight2[s] * gamma[c1]) * r;
    }
    if (p.TurbDensFlag == 3 && vertical) G = p.MinGamma;
    const double D0 = g.Farea[s] * r * G / p.SchmidtNumber;
    double f1 = p.DiffFactorHoriz;
    if (vertical) {
        // Power-law factor from the face Peclet number |F|/D0. For example, |F|/D0 = 5 gives x =
        // 0.5 and a factor of 0.03125; a ratio of 10 or more gives x ≤ 0 and no vertical
        // diffusion.
        const double x = 1.0 - 0.1 * std::min(20.0, std::fabs(F / (D0 + 1e-20)));
        f1 = p.DiffFactorVert * std::max(0.0, fifthPower(x));
        if (dampsVertical(p)) f1 *= sedimentDensityDamping(m, c1, c2);
    }
    // D0 * max(f1, MinGamma / G) written without the division, so that G = 0 gives the floor
    // MinGamma instead of 0 / 0; equal for G > 0.
    return g.Farea[s] * r * std::max(G * f1, p.MinGamma) / p.SchmidtNumber;
}

// Scales all six coefficients of every grid cell by 1 - TimeWeighting, which leaves the remainder
// to the transient and central terms.
void weightInTime(Model& m, int k) {
    const Parameters& p = m.par;
    const double v = p.TimeWeighting;
    if (!transientRun(p) || v <= 1e-8) return;
    EquationSystem& e = m.eq;
    const double w = 1.0 - v;
    for (int c = 1; c <= m.grid.NoCells; ++c) {
        e.CatSize(k, c) *= w;
        e.CabSize(k, c) *= w;
        e.Cae[c] *= w;
        e.Caw[c] *= w;
        e.Can[c] *= w;
        e.Cas[c] *= w;
    }
}

}  // namespace

// Richardson-type number from the vertical density gradient over squared shear, with h the sum of
// the two cells' Ckdist. The result is (1 + 10·DensityMultiplier·Ri)^-1.5 raised to
// DampingExponent. For example, a multiplier of 1, Ri = 0.3 and exponent 1 give 4^-1.5 = 0.125,
// while Ri = 0 gives 1.
double sedimentDensityDamping(const Model& m, int c1, int c2) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const auto P = [&m](int c) { return std::pow(std::fabs(cellTemperature(m, c) - 4.029325), 1.894816); };
    const double h = g.Ckdist[c1] + g.Ckdist[c2];
    const double gradient = (P(c1) - P(c2)) * 9.297173e-6 * 0.9999726 / h;
    const auto speed = [&m](int c) { return std::sqrt(m.flow.Cu[c] * m.flow.Cu[c] + m.flow.Cv[c] * m.flow.Cv[c]); };
    const double shear = (speed(c1) + 1e-6 - speed(c2)) / h;
    // A column without shear is taken as unstratified (Ri = 0) instead of dividing by zero.
    const double Ri = shear == 0.0 ? 0.0 : std::max(0.0, -9.81 * gradient / (shear * shear));
    return std::pow(std::pow(1.0 + 10.0 * p.DensityMultiplier * Ri, -1.5), p.DampingExponent);
}

void ComputeSedimentCoeffs(Model& m, int firstSurface, int lastSurface) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    EquationSystem& e = m.eq;
    for (int k = 1; k <= p.NoSizes; ++k) {
        // Fall velocity scaled by 1000 like the face fluxes, so that settling times FareaZ is a
        // flux comparable to F.
        const double settling = 1000.0 * p.FallVelocity[static_cast<std::size_t>(k)];
        for (int s = firstSurface; s <= lastSurface; ++s) {
            const bool vertical = isVerticalFace(g, s);
            double F = m.flow.Fflux[s];
            if (vertical) F -= settling * g.FareaZ[s];
            const double D = sedimentDiffusion(m, s, F, vertical);
            // Upwind split: for F = -3 and D = 1, cell 1 gets 4 and cell 2 gets 1.
            store(e, k, g.Ftype1[s], g.Fcell1[s], std::max(-F, 0.0) + D);
            store(e, k, g.Ftype2[s], g.Fcell2[s], std::max(F, 0.0) + D);
        }
        weightInTime(m, k);
    }
    // Built once, after every size's coefficients are in place.
    if (p.SplitFaceFlag > 0) SplitFaceCoefficients(m);
}

void ComputeScalarFaceCoeffs(Model& m, int firstSurface, int lastSurface) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    EquationSystem& e = m.eq;
    for (int s = firstSurface; s <= lastSurface; ++s) {
        const int t1 = g.Ftype1[s], t2 = g.Ftype2[s];
        // Vertical faces are skipped, so Cat and Cab keep their values.
        if (t1 == SideTop || t2 == SideTop) continue;
        const int c1 = g.Fcell1[s], c2 = g.Fcell2[s];
        const double F = m.flow.Fflux[s];
        double D = 0.0;
        if (c1 != 0 && c2 != 0) {
            const double r = 1.0 / (1e-20 + g.Fweight1[s] + g.Fweight2[s]);
            const double G = p.TurbulenceModel == 6
                                 ? p.ConstDiffHoriz
                                 : (g.Fweight2[s] * m.flow.Cgamma[c1] + g.Fweight1[s] * m.flow.Cgamma[c2]) * r;
            // Interior faces only. For G > 0 this equals area·r·max(G·DiffFactorHoriz, MinGamma).
            D = g.Farea[s] * r * G * std::max(p.DiffFactorHoriz, p.MinGamma / (G + 1e-20));
        }
        if (c1 > 0)
            if (Array1<double>* a = horizontalOf(e, t1)) (*a)[c1] = std::max(-F, 0.0) + D;
        if (c2 > 0)
            if (Array1<double>* a = horizontalOf(e, t2)) (*a)[c2] = std::max(F, 0.0) + D;
    }
}

}  // namespace vemto
