/*
 * Holds the numeric formulas behind the bed-concentration routines: Shields curves, graded
 * diameters, the reference concentration and its Rouse-profile transfer, an entrainment
 * probability, transport rates, bed-form height and roughness. familyValue chooses the per-size
 * concentration of concRijn by family and uses the reference and rate helpers; families it has no
 * case for keep the precomputed value. The functions keep no state and work only from their
 * arguments. The one exception is SandMudBedConc, which appends to a file named test in the given
 * folder when its result is negative.
 */
#include "sediment/bed_formulas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "runcontrol/text_file.h"

namespace vemto {

// Returns the cosine of the angle between two plane vectors. The 1e-20 makes a zero vector give 0
// instead of dividing by zero.
double CosAngle2D(double ax, double ay, double bx, double by) {
    return (ax * bx + ay * by) / (std::sqrt((ax * ax + ay * ay) * (bx * bx + by * by)) + 1e-20);
}

// Returns an angle in [0, π/2], taken as the arcsine of the normalised cross term a·e − d·b. In
// concRijnDLL, (a, b, c) are the bed normal components and (d, e) a flow direction.
double BedSlopeAngle(double a, double b, double c, double d, double e) {
    const double cross = a * e - d * b;
    return std::asin(std::fabs(cross) / (std::sqrt((c * e) * (c * e) + (c * d) * (c * d) + cross * cross) + 1e-20));
}

double shieldsCurve(int curve, double R) {
    if (curve < 1 || curve > 3) {
        if (R > 500.0) return 0.0624927;
        if (R < 0.2) return 0.6;
        const double x = std::log10(R);
        return std::pow(10.0, -0.99863612 + x * (-0.92539586 + x * (0.54283631 - 0.084544063 * x)));
    }
    const double r = std::clamp(R, 0.01, 100000.0);
    const double E = 1.0 - 0.699 * std::exp(-0.015 * r);
    if (curve == 1) return 0.03 * E + 0.075 / (r + 0.5);
    if (curve == 2) return 0.075 * E + 0.028 / (r + 1.2);
    return 0.0475 * E + 0.188 / (r + 1.0);
}

// P·d is the dimensionless grain size (Δ·g / ν²)^(1/3), with ν = 1e-6.
double particleFactor(double delta) { return std::pow(delta * 9.81e12, 0.3333); }

// Walks from size n down to 1, adding half of each fraction before the test and half after, so the
// test sits at the middle of each size. It returns d[n] if the first half already exceeds p, d[1]
// if the sum never does, and otherwise interpolates between k and k+1. For example, two sizes of
// 0.5 with p = 0.5 pass the test at k = 1 with sum 0.75, so w = 0.5 and the result is the mean of
// both diameters.
double gradedDiameter(const double* f, const double* d, int n, double p) {
    if (n <= 1) return d[1];
    double sum = 0.0;
    int k = n;
    bool exceeded = false;
    for (;;) {
        sum += 0.5 * f[k];
        if (sum > p) {
            exceeded = true;
            break;
        }
        if (k == 1) break;
        sum += 0.5 * f[k];
        --k;
    }
    if (!exceeded) return d[1];
    if (k == n) return d[n];
    const double w = 2.0 * (sum - p) / (f[k + 1] + f[k]);
    return w * d[k + 1] + (1.0 - w) * d[k];
}

double referenceConcentration(double d, double T, double Dstar, double a, const double refCoeff[3]) {
    return refCoeff[0] * d * std::pow(T, refCoeff[1]) / (std::pow(Dstar, refCoeff[2]) * a);
}

// Multiplies by the clamped Rouse factor when z lies above a, and divides by it when z lies below;
// within 1e-5 the value stays. For example, a = 0.05, z = 0.1, h = 1 and Z = 1 give a factor of
// 0.474.
double transferToCentre(double value, double a, double z, double h, double Z, double lowerLimit) {
    // Levels at or above the surface, or at the bed, leave no profile to move along: the value
    // stays (no division by a zero height).
    if (!(h - a > 0.0) || !(h - z > 0.0) || !(z > 0.0) || !(a > 0.0)) return value;
    auto factor = [&](double r) { return std::max(std::min(std::pow(r, Z), 1.0), lowerLimit); };
    if (z - a > 1e-5) return value * factor((a / (h - a)) * ((h - z) / z));
    if (z - a < -1e-5) return value / factor(((h - a) / a) * (z / (h - z)));
    return value;
}

// Returns one minus a polynomial approximation of the normal tail at x = (tauC/tau − 1)/0.45. It
// needs a non-zero tau.
double entrainmentProbability(double tauC, double tau) {
    const double x = (tauC / tau - 1.0) / 0.45;
    const double t = 1.0 / (1.0 + 0.2316419 * std::fabs(x));
    return 1.0 - 0.3989422804 * std::exp(-x * x / 2.0) * t *
                     (0.31938153 + t * (-0.35653782 + t * (1.781477937 + t * (-1.821255978 + t * 1.3130274429))));
}

double meyerPeterMuellerFamilyRate(double e, double delta, double s) {
    return std::pow(e, 1.5) / (24.525 * std::pow(delta / s, 0.666667)) / (1000.0 * s);
}

double engelundHansenRate(double U, double theta, double d, double delta) {
    return 490.5 * U * U * std::pow(theta, 1.5) * std::sqrt(d / (delta * 9.81)) / (9.81 * 1000.0);
}

// Returns zero below the critical shear.
double meyerPeterMuellerLetterRate(double tau, double tauC, double delta) {
    if (tau - tauC < 0.0) return 0.0;
    return 0.02578 * std::pow(tau - tauC, 1.5) / (1000.0 * delta);
}

double familyValue(const FamilyInputs& in) {
    // A non-positive, tiny or NaN excess returns the preset unchanged, without the probability
    // factor.
    if (!(in.excess > 1e-6)) return in.preset;
    const double T = in.excess / in.tauC;
    const double Dstar = in.P * in.d;
    // The flux of a unit concentration through the bed cell: the bed load becomes the
    // concentration that carries it (guarded so that still water gives a finite value).
    const double carry = 2.0 * in.kdist * in.speed + 1e-20;
    double V = in.preset;
    switch (in.family) {
        case 0:
        case 2:
            V = referenceConcentration(in.d, T, Dstar, in.a, in.refCoeff);
            if (in.transfer) {
                // The Rouse number is 2.5·w/u*, capped at suspLimits[0]. For example, w = 0.02 m/s
                // and tau = 1 give u* ≈ 0.0316 and Z ≈ 1.58.
                const double Z = std::min(in.suspLimits[0], 2.5 * in.fall / std::sqrt(0.001 * in.tau + 1e-20));
                V = transferToCentre(V, in.a, in.kdist, in.h, Z, in.suspLimits[1]);
            }
            // Family 2 adds family 1's bed-load term to the (possibly transferred) reference
            // concentration.
            if (in.family == 2)
                V += in.loadCoeff[0] * in.G * std::pow(in.d, in.loadCoeff[3]) * std::pow(T, in.loadCoeff[1]) /
                     (2.0 * in.kdist * std::pow(Dstar, in.loadCoeff[2]) * in.speed + 1e-20);
            break;
        case 1:
            V = in.loadCoeff[0] * in.G * std::pow(in.d, in.loadCoeff[3]) * std::pow(T, in.loadCoeff[1]) /
                (2.0 * in.kdist * std::pow(Dstar, in.loadCoeff[2]) * in.speed + 1e-20);
            break;
        // Families 3 and 5 divide a transport rate by carry, and family 4 is linear in T; any
        // other family keeps the preset.
        case 3:
            V = 0.0053 * std::pow(T, 2.2) * std::sqrt(in.delta * 9.81 * in.d * in.d * in.d) / carry;
            break;
        case 4:
            V = in.loadCoeff[0] * T;
            break;
        case 5:
            V = meyerPeterMuellerFamilyRate(in.excess, in.delta, in.s) / carry;
            break;
        default:
            break;
    }
    if (in.probability) V *= entrainmentProbability(in.tauC, in.tau);
    return V;
}

// Above Dgr = 60 the four coefficients are constants; at or below it they follow log10 Dgr.
AckersWhiteCoefficients ackersWhiteCoefficients(double Dgr) {
    if (Dgr > 60.0) return {0.0, 0.17, 1.5, 0.025};
    const double l = std::log10(Dgr);
    return {1.0 - 0.56 * l, 0.23 / std::sqrt(Dgr) + 0.14, 9.66 / Dgr + 1.34, std::pow(10.0, (2.86 - l) * l - 3.53)};
}

// Dgr is d·(Δ·g / ν²)^(1/3), with ν = 1e-6.
double ackersWhiteDgr(double d, double delta) { return d * std::pow(delta * 9.81, 0.33333) * std::pow(1e-6, -0.666666); }

double SandMudBedConc(const SandMudInputs& in, const std::string& dir) {
    const double ratio = in.d / in.d50;
    // tauE corrects the critical shear for hiding by d/d50. At d = d50 the log ratio is 1, so tauE
    // = tauC.
    const double tauE = in.tauC * ratio * std::pow(std::log10(19.0) / std::log10(19.0 * ratio), 2.0);
    const double tauL = in.tauC * ratio;
    const double tauP = in.tau / (1.0 + (in.tau - tauE) / tauL);
    const double T = (in.tau - tauP) / tauP;
    double p = 0.0;
    for (int k = 1; k <= in.noSizes; ++k)
        if (in.diameters[k] <= 2e-6) p += in.fractions[k];
    // The mud fraction p is the share of sizes of at most 2e-6 m, less 1e-7, so sums of exactly
    // 0.05 or 0.08 fall into the lower branch.
    p -= 1e-7;
    double a = in.kdist;
    if (in.bedConcOption == 1) a = std::max(in.roughness, 0.01 * in.h);
    const double phi = in.solidFraction;
    const double tauM =
        (51796.8 * in.d50 + 0.029 * std::pow(std::min(1.8, (1.0 - phi) + 2.65 * phi) / 1.8, 10.0) / in.d50) *
        0.012903225806451613;
    // A zero mud shear or fall velocity leaves no mud term (no division by zero).
    double M = 0.0;
    if (tauM > 0.0 && in.fall > 0.0 && !(tauM > in.tau)) M = (in.tau / tauM - 1.0) * 4e-6 / in.fall / 2650.0;
    double S = 0.0;
    if (!(in.tau - tauP < 1e-6 || tauP < 0.0)) {
        // The sand term uses at least 1 mm as its diameter factor.
        const double dPrime = in.d < 0.001 ? 0.001 : in.d;
        S = in.refCoeff[0] * dPrime * std::pow(T, in.refCoeff[1]) / (a * std::pow(in.P * in.d, in.refCoeff[2]));
    }
    double result;
    int which;
    // Above 8% mud only the mud term counts, and below 5% only sand. Between them the mix is
    // linear and continuous: p = 0.065 gives half of each.
    if (p > 0.08) {
        result = M;
        which = 1;
    } else if (p > 0.05) {
        result = (p / 0.03 - 1.6666666666666667) * M + (2.666666666666667 - p / 0.03) * S;
        which = 2;
    } else {
        result = S;
        which = 3;
    }
    // Negative results become 0. When a folder is given, the value, diameter and branch are first
    // appended to its test file.
    if (result < 0.0) {
        if (dir.empty()) return 0.0;
        TextFile test(std::filesystem::path(dir) / "test", "a");
        if (test) test.printf("Achtung: konsform < 0: %.6f size %.6f Fall %i \n", result, in.d, which);
        return 0.0;
    }
    return result;
}

double bedFormHeight(double meanStage, double h, double dm, double thickness) {
    double height = 0.0;
    // The height is zero at stage 0 through the exponential factor and at stage 25 through (25 −
    // stage). It never exceeds half the layer thickness or three depths.
    if (meanStage <= 25.0 && h > 0.0)
        height = 0.11 * h * (25.0 - meanStage) * std::pow(dm / h, 0.3) * (1.0 - std::exp(-0.5 * meanStage));
    return std::min({height, 0.5 * thickness, 3.0 * h});
}

bool roughnessTable(int f103, int f90, double th, double d90, double bedForm, double h, double roughness,
                    bool letterRules, double& out) {
    const bool grain = f90 == 2;
    // Returns false, leaving out untouched, for modes outside 2 to 6. It does the same for options
    // outside 0 and 1 under letter rules, or outside 0 to 3 otherwise.
    if (!grain && (f90 < 3 || f90 > 6)) return false;
    if (letterRules ? (f103 != 0 && f103 != 1) : (f103 < 0 || f103 > 3)) return false;
    // A layer thicker than d90 gets the grain roughness 3·d90, plus a form part outside mode 2;
    // for example, forms of 0.1 m at h = 2 m add about 0.017 m. Thinner layers use the option
    // rules below.
    if (th > d90) {
        if (grain) {
            out = 3.0 * d90;
        } else {
            const double form = bedForm > 0.0 && h > 0.0 ? 1.1 * bedForm * (1.0 - std::exp(-25.0 * bedForm / (7.3 * h))) : 0.0;
            out = 3.0 * d90 + form;
        }
        return true;
    }
    if (f103 == 1)
        out = roughness;
    else if (f103 == 3 || letterRules)
        out = std::max(roughness, 3.0 * th);
    else
        out = std::max(std::min(d90, roughness), 3.0 * th);
    return true;
}

}  // namespace vemto
