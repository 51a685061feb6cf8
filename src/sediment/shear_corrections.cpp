/*
 * Corrects the bed shear and the critical shear at one bed cell according to the model's options.
 * extraBedShear can only raise a given shear, from the cell above, from the side neighbours or
 * from the column top's flow. bedFormShearFactor, hidingFactor and the slope factors return
 * multiplying factors. bankFactors derives shear and concentration factors from the nine-cell
 * patch around a bottom cell. The functions only read Model, except slopeFactor, which can
 * overwrite SlopeCorrParam[1..3]. A neighbour index of 0 or below means there is no such cell.
 */
#include "sediment/shear_corrections.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "sediment/bed_formulas.h"

namespace vemto {

namespace {

// Follows the top-neighbour links while they are positive and returns the highest cell of c's
// column, or c itself when nothing lies above it.
int topOf(const Grid& g, int c) {
    while (g.Ccellt[c] > 0) c = g.Ccellt[c];
    return c;
}

}  // namespace

double extraBedShear(const Model& m, int b, int c, double tau) {
    const Grid& g = m.grid;
    // Option 1 uses the cell above, option 2 the four side neighbours, and option 4 the column
    // top's velocity projected on the bed normal's plan part. Any other option returns tau
    // unchanged, and every branch can only raise tau through std::max.
    switch (m.par.OptionF279) {
        case 1:
            if (g.Ccellt[c] > 0) tau = std::max(tau, 300.0 * m.flow.Ckinen[g.Ccellt[c]]);
            break;
        case 2:
            // Only a bed cell whose bed face covers less than 95 percent of its area takes its
            // side neighbours' kinetic energy, scaled by the same 300.
            if (g.FareaZ[g.Csurfb[c]] < 0.95 * g.Barea[b])
                for (int n : {g.Ccellw[c], g.Ccelle[c], g.Ccelln[c], g.Ccells[c]})
                    if (n > 0) tau = std::max(tau, 300.0 * m.flow.Ckinen[n]);
            break;
        case 4: {
            const int t = topOf(g, c);
            const int ts = g.Csurft[t];
            const double ut = m.flow.Cu[t], vt = m.flow.Cv[t];
            // The top velocity's component along (FbedVecX, FbedVecY) is divided by its speed,
            // then multiplied by Bdepth and 9810. The 1e-10 keeps the root above zero in still
            // water. A flow against the plan normal gives a negative value, which max discards.
            tau = std::max(tau, g.Bdepth[b] * 9810.0 * (g.FbedVecX[ts] * ut + g.FbedVecY[ts] * vt) /
                                    std::sqrt(ut * ut + 1e-10 + vt * vt));
            break;
        }
        default:
            break;
    }
    return tau;
}

double bedFormShearFactor(const Model& m, double h, double d90, double bedForm) {
    const int mode = m.par.OptionF172;
    const double upper = m.par.ParamF172a;
    double under;
    // Mode 1 subtracts half of d90 plus the bed-form height, while modes 2 and 3 subtract half the
    // bed-form height only. Any other mode returns 1 before ParamF172a or ParamF172b are used.
    if (mode == 1)
        under = h - 0.5 * (d90 + bedForm);
    else if (mode == 2 || mode == 3)
        under = h - 0.5 * bedForm;
    else
        return 1.0;
    // When under is not positive, the column is no deeper than that half-height and takes the
    // upper limit directly; the mode-3 offset is then skipped.
    double ratio = under > 0.0 ? h / under : upper;
    // For example, h = 2 and bedForm = 0.4 give under = 1.8 and ratio ≈ 1.111. Mode 3 lowers this
    // to max(0.861, 1) = 1, so the factor is 1 for any exponent.
    if (mode == 3 && under > 0.0) ratio = std::max(ratio - 0.25, 1.0);
    ratio = std::min(ratio, upper);
    return std::pow(ratio, m.par.ParamF172b);
}

double hidingFactor(int option, double exponent, double d, const double* f, const double* dj, int n, double d50) {
    // f and dj are read from index 1 to n, so index 0 is never used; fewer than two fractions
    // means no hiding.
    if (n < 2) return 1.0;
    if (option == 2) return std::pow(d / d50, exponent);
    if (option == 4) {
        double A = 0.0, B = 0.0;
        // Option 4 adds f[j]·d/(d+dj) to A and f[j]·dj/(d+dj) to B, so A/B is above 1 when d
        // exceeds every dj and below 1 when d is below every dj. For example, with two halves at 1
        // and 3 and d = 3: A = 0.625, B = 0.375, A/B ≈ 1.67.
        for (int j = 1; j <= n; ++j) {
            A += f[j] * d / (d + dj[j]);
            B += f[j] * dj[j] / (d + dj[j]);
        }
        return std::pow(A / B, exponent);
    }
    return 1.0;
}

namespace {

// Linear blend with weight w = (cosPhi+1)/2: cosPhi = -1 gives P0, cosPhi = 1 gives P1, and cosPhi
// = 0 gives their mean.
double friction(double cosPhi, double P0, double P1) {
    const double w = (cosPhi + 1.0) / 2.0;
    return (1.0 - w) * P0 + w * P1;
}

}  // namespace

double slopeFactorI(double cosPhi, double beta, double P0, double P1, double P2) {
    const double mu = friction(cosPhi, P0, P1);
    // a changes sign with the flow direction relative to the normal's plan part. On a flat bed (β
    // = 0), a = 0 and s2 = 1, so the factor is max(1, P2).
    const double a = -cosPhi * mu * std::sin(beta);
    const double t = mu * std::tan(beta);
    const double q = 1.0 - t * t;
    const double c = std::cos(beta);
    // The argument turns negative once μ·tanβ passes 1 and a is small. It is then held at 0.01, so
    // the root is 0.1 before the P2 floor.
    double s2 = c * c * q + a * a;
    if (s2 < 0.01) s2 = 0.01;
    return std::max(a + std::sqrt(s2), P2);
}

double slopeFactorIII(double cosPhi, double alphaL, double alphaT, double P0, double P1, double P2) {
    const double mu = friction(cosPhi, P0, P1);
    // Each angle's term falls to zero once the angle reaches ψ = atan(1/μ). The max(0, …) keeps
    // the fractional powers real beyond that point.
    const double psi = std::atan(1.0 / mu);
    // A flow against the plan normal (cosPhi < 0) flips the sign of the longitudinal angle before
    // it is compared with ψ. With both angles zero, the result is 0.954 unless P2 is higher.
    const double al = cosPhi < 0.0 ? -alphaL : alphaL;
    return std::max(0.954 * std::pow(std::max(0.0, 1.0 - al / psi), 0.745) *
                        std::pow(std::max(0.0, 1.0 - alphaT / psi), 0.372),
                    P2);
}

double slopeFactorIV(double cosPhi, double beta, double P0, double P1, double P2) {
    const double mu = friction(cosPhi, P0, P1);
    // When μ·tanβ reaches 1 or more, the root becomes zero and the factor drops to P2.
    return std::max(std::cos(beta) * std::sqrt(std::max(0.0, 1.0 - mu * std::tan(beta))), P2);
}

double smoothedNormalZ(const Model& m, int c) {
    const Grid& g = m.grid;
    const double L = m.par.SlopeSmoothing;
    // The bed face's own z component is returned unsmoothed when the smoothing length is
    // practically zero.
    if (L < 1e-7) return g.FdistZ[g.Csurfb[c]];
    double sum = 0.0, lengths = 0.0;
    // One walk along a grid line from `start` by `next`, adding half-extent weights.
    auto walk = [&](int start, const Array1<int>& next, const Array1<double>& extent) {
        double length = 0.0;
        // Each visited cell adds its z component weighted by its half-extent and advances length
        // by its full extent. The walk stops at a missing neighbour or once length reaches L, so
        // the last cell can overshoot L.
        for (int q = start; q > 0 && length < L; q = next[q]) {
            sum += g.FdistZ[g.Csurfb[q]] * extent[q];
            length += 2.0 * extent[q];
        }
        lengths += length;
    };
    // The west and south walks start at c, and the east and north walks start at its neighbour, so
    // c is counted once on each grid line.
    walk(c, g.Ccellw, g.Cidist);
    walk(g.Ccelle[c], g.Ccelle, g.Cidist);
    walk(c, g.Ccells, g.Cjdist);
    walk(g.Ccelln[c], g.Ccelln, g.Cjdist);
    // Each cell adds weight extent while lengths grows by twice that, so 0.5·lengths is the total
    // weight and the result is a weighted mean. For example, with no neighbours and unit extents,
    // sum = 2·nz, lengths = 4, and the result is nz.
    return sum / (0.5 * lengths + 1e-20);
}

bool slopeCorrectionApplies(const Model& m, int b, int nd) {
    const int mode = m.par.SlopeCorrMode;
    // Only modes 1 to 8 apply, and an even mode additionally needs a dry side.
    if (mode < 1 || mode > 8) return false;
    if (mode % 2 == 0 && nd <= 0) return false;
    const auto& D = m.bed.BSedDistrib;
    return D(1, 0, b) + D(0, 0, b) > m.par.SedDiameter[1];
}

double slopeFactor(Model& m, int b, int c) {
    const Grid& g = m.grid;
    const int bs = g.Csurfb[c];
    const double nx = g.FbedVecX[bs], ny = g.FbedVecY[bs], nz = g.FdistZ[bs];
    const double u = m.flow.Cu[c], v = m.flow.Cv[c];
    const double cosPhi = CosAngle2D(nx, ny, u, v);
    // Modes 1–2 give variant 1, 3–4 give 2, 5–6 give 3, and 7–8 give 4. Within a pair, the two
    // modes differ only by the nd test in slopeCorrectionApplies.
    const int variant = (m.par.SlopeCorrMode + 1) / 2;
    auto& P = m.par.SlopeCorrParam;
    switch (variant) {
        case 1:
            // These values are written into the shared parameter array, so later calls for other
            // bed cells or other variants read them until the next overwrite.
            if (m.par.BedParamPerCell > 1) {
                P[1] = m.bed.BshieldsUp[b];
                P[2] = m.bed.BshieldsDown[b];
                P[3] = m.bed.BslopeLimiter[b];
            }
            // The clamp keeps acos defined when the averaged or rounded z component lands just
            // past ±1.
            return slopeFactorI(cosPhi, std::acos(std::clamp(smoothedNormalZ(m, c), -1.0, 1.0)), P[1], P[2], P[3]);
        case 2:
            return slopeFactorI(cosPhi, std::acos(std::clamp(nz, -1.0, 1.0)), P[1], P[2], P[3]);
        case 3:
            return slopeFactorIII(cosPhi, BedSlopeAngle(nx, ny, nz, v, -u), BedSlopeAngle(nx, ny, nz, u, v), P[1],
                                  P[2], P[3]);
        default:
            return slopeFactorIV(cosPhi, std::acos(std::clamp(nz, -1.0, 1.0)), P[1], P[2], P[3]);
    }
}

bool bankFactorsOn(const Model& m) {
    const Parameters& p = m.par;
    return p.OptionF214 > 0 || p.OptionF215 > 0 || p.OptionF216 > 0 || p.OptionF217 > 0;
}

BankFactors bankFactors(const Model& m, int c, int nd, double h) {
    BankFactors r;
    // Without a dry side, the default factors Fs = 1, Fc = 1 and Ac = 0 are returned.
    if (nd <= 0) return r;
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    auto nb = [](const Array1<int>& a, int q) { return q > 0 ? a[q] : 0; };
    const int s = g.Ccells[c], e = g.Ccelle[c], n = g.Ccelln[c], w = g.Ccellw[c];
    // A diagonal is reached through one side neighbour, and if that path is missing, through the
    // other. For example, se is the east neighbour of the south cell, or else the south neighbour
    // of the east cell.
    int se = nb(g.Ccelle, s), ne = nb(g.Ccelln, e), nw = nb(g.Ccellw, n), sw = nb(g.Ccells, w);
    if (se == 0) se = nb(g.Ccells, e);
    if (ne == 0) ne = nb(g.Ccelle, n);
    if (nw == 0) nw = nb(g.Ccelln, w);
    if (sw == 0) sw = nb(g.Ccellw, s);
    const int nine[9] = {c, s, se, e, ne, n, nw, w, sw};
    int count = 0;
    for (int q : nine) count += q > 0 ? 1 : 0;
    // A full nine-cell patch means no bank is near, so the defaults are returned. Otherwise count
    // divides the summed speeds below.
    if (count == 9) return r;
    double sx = 0.0, sy = 0.0, su = 0.0, sv = 0.0, angle = 0.0, speeds = 0.0, sc = 0.0;
    int nt = 0;
    for (int q : nine) {
        if (q <= 0) continue;
        // sx and sy add up the offsets from each present cell to c, so their sum points away from
        // the present cells and toward the missing ones.
        sx += g.Cxcenter[c] - g.Cxcenter[q];
        sy += g.Cycenter[c] - g.Cycenter[q];
        const double u0 = m.flow.Cu[q], v0 = m.flow.Cv[q];
        double sq;
        // For a cell with something above it, its velocity is averaged with its column top's. The
        // arcsine of their normalised cross product adds the turning angle between the two to
        // angle; the 1e-20 avoids 0/0 in still water.
        if (g.Ccellt[q] > 0) {
            ++nt;
            const int t = topOf(g, q);
            const double u1 = m.flow.Cu[t], v1 = m.flow.Cv[t];
            const double a0 = std::hypot(u0, v0), a1 = std::hypot(u1, v1);
            sq = (a0 + a1) / 2.0;
            su += (u0 + u1) / 2.0;
            sv += (v0 + v1) / 2.0;
            angle += std::asin(std::clamp((u0 * v1 - v0 * u1) / std::sqrt(a0 * a0 * a1 * a1 + 1e-20), -1.0, 1.0));
        } else {
            sq = std::hypot(u0, v0);
            su += u0;
            sv += v0;
        }
        speeds += sq;
        if (q == c) sc = sq;
    }
    // gamma is the mean turning angle over the layered cells, and zero when there are none.
    const double gamma = nt > 0 ? angle / nt : 0.0;
    // delta is the sine of the angle from the summed velocity to the summed offset: their cross
    // product over the product of both lengths.
    const double delta = (su * sy - sv * sx) / (std::sqrt((su * su + sv * sv) * (sx * sx + sy * sy)) + 1e-30);
    // Factors apply only when gamma and delta share a sign. Zero, opposite signs or NaN all return
    // the defaults.
    if (!(gamma * delta > 0.0)) return r;
    // gfac is used only by the option-2 branches of F 214 and F 216, and by F 217 when OptionF216
    // is 5.
    const double gfac = std::fabs(gamma) / 30.0 * std::fabs(delta);
    const int bs = g.Csurfb[c];
    const double nz = std::clamp(g.FdistZ[bs], -1.0, 1.0);
    const double A = g.Farea[bs];
    const double deg = kFormulaPi / 180.0;
    if (p.OptionF214 >= 1) {
        const double th = std::max(0.0, std::acos(nz) - p.ParamF214[1] * deg);
        // L is 1 on a flat bed and grows with the rise across one face width relative to depth.
        // For example, th = 45°, A = 4 and h = 1 give L = 3.
        double L = (std::tan(th) * std::sqrt(A) + h) / (h + 1e-30);
        // The patch's mean speed over c's own speed; the 1e-30 prevents a division by zero in
        // still water.
        double ratio = (speeds / count) / (sc + 1e-30);
        if (p.OptionF214 == 2) {
            ratio *= gfac;
            L *= gfac;
        }
        // Both brackets are 1 when their parameters are zero, so Fs then stays 1.
        r.Fs = (p.ParamF214[3] * ratio * ratio + 1.0) * (L * p.ParamF214[2] + 1.0);
        r.Fc = p.ParamF214[4] * ratio + 1.0;
    }
    if (p.OptionF215 == 1) r.Fs *= std::fabs(std::sin(gamma)) * p.ParamF215 + 1.0;
    if (p.OptionF215 == 2) r.Fs *= std::fabs(std::cos(delta)) * p.ParamF215 + 1.0;
    if (p.OptionF216 >= 1) {
        const double th = std::max(0.0, std::acos(nz) - p.ParamF216 * deg);
        // Ac is scaled by the solid fraction here and divided by the cell volume below, making it
        // a per-volume addend.
        r.Ac = std::tan(th) * 0.5 * std::sqrt(A) * A / p.BedSolidFraction;
        if (p.OptionF216 == 2) r.Ac *= gfac;
        r.Ac /= g.Cvolume[c];
    }
    if (p.OptionF217 >= 1) {
        const double th = std::max(0.0, std::acos(nz) - p.ParamF217[2] * deg);
        // F 217 adds its term to any Ac already set by F 216, rather than replacing it.
        double A3 = p.ParamF217[1] * p.TimeStep * std::tan(th) * A / p.BedSolidFraction;
        if (p.OptionF216 == 5) A3 *= gfac;
        r.Ac += A3 / g.Cvolume[c];
    }
    return r;
}

}  // namespace vemto
