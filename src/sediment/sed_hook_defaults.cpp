/*
 * Supplies a built-in rule for every sediment hook function that no library provides:
 * sedimentHooksOrDefaults copies the hooks and fills each empty pointer with the matching default
 * here. Each default ignores the parameters it leaves unnamed. The variants with the suffix 3
 * forward to simpler ones and drop their trailing extra arguments. The three bed-concentration
 * defaults pack their scalar coefficients into arrays, work out the family-7 value with
 * SandMudBedConc when needed, and pass everything to familyDefault, which fills a FamilyInputs
 * record and caps familyValue by the maximum bed concentration.
 */
#include "sediment/sed_hook_defaults.h"

#include <algorithm>
#include <cmath>

#include "sediment/bed_formulas.h"
#include "sediment/shear_corrections.h"

namespace vemto {

namespace {

// Taken for the F 109 lower limit of the slope factor, which the library calls do not pass.
constexpr double kSlopeLimit = 0.2;

// Returns min(1, 3d/roughness) to the power 0.25. For d = 0.001 and roughness 0.03 the ratio is
// 0.1, giving about 0.562. Any roughness at or below 3d gives 1.
double grainRatio(double d, double roughness) { return std::pow(std::min(1.0, 3.0 * d / roughness), 0.25); }

// The family value shared by the three concentration functions; `sandMud` is the value of
// family 7.
double familyDefault(double tau, double tauC, double d, int bedConcOption, int family, const double refCoeff[3],
                     double kdist, double h, double P, double roughness, double suspLimit0, double suspLimit1,
                     double fall, double maxBedConc, const double loadCoeff[4], double G, int bedRoughnessMode,
                     double u, double v, double d50, double sandMud) {
    // The value s is taken as delta + 1, with delta = G²/9.81 derived from the passed G. Both
    // delta and s feed familyValue and the family-6 preset.
    const double delta = G * G / 9.81;
    const double speed = std::hypot(u, v);
    FamilyInputs in;
    in.family = family;
    in.tau = tau;
    in.tauEff = tau;
    const double psi = grainRatio(d50, roughness);
    // Modes 4 and 5 scale the effective shear by psi, and mode 6 scales the excess instead. With
    // tau = 2, tauC = 1 and psi = 0.5: mode 4 gives tauEff 1 and excess 0; mode 6 gives tauEff 2
    // and excess 0.5; any other mode gives excess 1.
    if (bedRoughnessMode == 4 || bedRoughnessMode == 5) in.tauEff *= psi;
    in.tauC = tauC;
    in.excess = (in.tauEff - tauC) * (bedRoughnessMode == 6 ? psi : 1.0);
    in.d = d;
    in.delta = delta;
    in.s = delta + 1.0;
    in.P = P;
    in.G = G;
    in.kdist = kdist;
    in.speed = speed;
    in.h = h;
    in.transfer = bedConcOption == 1;
    // With bedConcOption 1 the reference level is max(3·d50, 0.01·h). For d50 = 0.001 and h = 2
    // that is max(0.003, 0.02) = 0.02. Otherwise the reference level is kdist.
    in.a = in.transfer ? std::max(3.0 * d50, 0.01 * h) : kdist;
    in.fall = fall;
    std::copy(refCoeff, refCoeff + 3, in.refCoeff);
    std::copy(loadCoeff, loadCoeff + 4, in.loadCoeff);
    in.suspLimits[0] = suspLimit0;
    in.suspLimits[1] = suspLimit1;
    in.probability = bedRoughnessMode == 5;
    if (family == 6) {
        // Family 6 gets a preset computed here from the dimensionless shear theta, the grain size,
        // the speed and kdist.
        const double theta = tau / (delta * 9810.0 * d);
        in.preset = 50.0 * std::pow(theta, 1.5) * std::sqrt(d / (delta * 9.81)) * speed / (2000.0 * kdist);
    } else if (family == 7) {
        // Family 7 takes the value the caller computed with SandMudBedConc. Every other family
        // leaves preset as FamilyInputs defines it.
        in.preset = sandMud;
    }
    // The result is capped from above by maxBedConc only; no lower bound is applied.
    return std::min(familyValue(in), maxBedConc);
}

}  // namespace

double defaultShear(double kinen, double, double, double, int, int, int, int, int, double, double, double, double,
                    double, double) {
    // Only kinen is used: kinen = 0.01 gives a bed shear of 3.
    return 300.0 * kinen;
}

double defaultCriticalShear(double shieldsCrit, double viscosity, double sedDensity, double shear, int size,
                            int noSizes, const double* diameters, const double* fractions, int, int, int, int,
                            int hidingOption, double hidingExponent, double d50, double) {
    const double d = diameters[size];
    // A positive shieldsCrit is used as it stands. Otherwise shieldsCurve 0 is evaluated at
    // sqrt(0.001·shear)·d/viscosity.
    const double theta = shieldsCrit > 0.0 ? shieldsCrit : shieldsCurve(0, std::sqrt(0.001 * shear) * d / viscosity);
    // Adding 1e-20 keeps tauC positive even when theta or d is zero, provided sedDensity is at
    // least 1.
    const double tauC = theta * 9810.0 * (sedDensity - 1.0) * d + 1e-20;
    // The hiding factor multiplies the critical shear. The argument size indexes diameters
    // directly, so it must be a valid index into that array.
    return tauC * hidingFactor(hidingOption, hidingExponent, d, fractions, diameters, noSizes, d50);
}

double defaultCriticalShear3(double shieldsCrit, double viscosity, double sedDensity, double shear, int size,
                             int noSizes, const double* diameters, const double* fractions, int i, int j, int cell,
                             int iter, int hidingOption, double hidingExponent, double d50, double dm, double, double,
                             double) {
    // Drops param1, param2 and cornerMean.
    return defaultCriticalShear(shieldsCrit, viscosity, sedDensity, shear, size, noSizes, diameters, fractions, i, j,
                                cell, iter, hidingOption, hidingExponent, d50, dm);
}

double defaultSlopeCorrection(double nx, double ny, double nz, double u, double v, double frictionUp,
                              double frictionDown, int, int, int, int) {
    // Clamping nz to [-1, 1] keeps acos from returning NaN when a unit normal's z component rounds
    // slightly past 1.
    return slopeFactorI(CosAngle2D(nx, ny, u, v), std::acos(std::clamp(nz, -1.0, 1.0)), frictionUp, frictionDown,
                        kSlopeLimit);
}

double defaultSlopeCorrection1(double alphaT, double alphaL, double, double frictionUp, double frictionDown, int, int,
                               int, int) {
    // Passes 0.0 as the first argument of slopeFactorIII. The argument nz is not used.
    return slopeFactorIII(0.0, alphaL, alphaT, frictionUp, frictionDown, kSlopeLimit);
}

double defaultBedConcentration(double tau, double tauC, double d, int bedConcOption, int family, double refCoeff0,
                               double refCoeff1, double refCoeff2, double kdist, double h, double particleFactor,
                               double roughness, double suspLimit0, double suspLimit1, double fall, double maxBedConc,
                               double loadCoeff0, double loadCoeff1, double loadCoeff2, double loadCoeff3, double G,
                               int bedRoughnessMode, double u, double v, double d50, int, int, int, int, double) {
    // familyDefault copies these arrays into FamilyInputs, so they only need to live for the
    // duration of the call.
    const double refCoeff[3] = {refCoeff0, refCoeff1, refCoeff2};
    const double loadCoeff[4] = {loadCoeff0, loadCoeff1, loadCoeff2, loadCoeff3};
    double sandMud = 0.0;
    if (family == 7) {
        // Builds a bed made of the passed size alone, with solid fraction 0.5 and one size.
        const double fractions[2] = {0.0, 1.0};
        const double diameters[2] = {0.0, d};
        const SandMudInputs in{tau,  tauC,  d,   refCoeff,  kdist,     h, particleFactor, roughness,
                               fall, d50,   0.5, fractions, diameters, 1, bedConcOption};
        // sandMud stays 0 for the other families, and familyDefault reads it only for family 7.
        sandMud = SandMudBedConc(in, {});
    }
    return familyDefault(tau, tauC, d, bedConcOption, family, refCoeff, kdist, h, particleFactor, roughness,
                         suspLimit0, suspLimit1, fall, maxBedConc, loadCoeff, G, bedRoughnessMode, u, v, d50, sandMud);
}

double defaultBedConcentration1(double tau, double tauC, double d, int bedConcOption, int family, double refCoeff0,
                                double refCoeff1, double refCoeff2, double kdist, double h, double particleFactor,
                                double roughness, double suspLimit0, double suspLimit1, double fall, double maxBedConc,
                                double loadCoeff0, double loadCoeff1, double loadCoeff2, double loadCoeff3, double G,
                                int bedRoughnessMode, double u, double v, double d50, int, int, int, int, double,
                                double solidFraction, const double* fractions, const double* diameters, double,
                                int noSizes) {
    const double refCoeff[3] = {refCoeff0, refCoeff1, refCoeff2};
    const double loadCoeff[4] = {loadCoeff0, loadCoeff1, loadCoeff2, loadCoeff3};
    double sandMud = 0.0;
    if (family == 7) {
        // Unlike the base variant, family 7 here uses the passed solidFraction, fractions,
        // diameters and noSizes.
        const SandMudInputs in{tau,  tauC, d,             refCoeff,  kdist,     h,       particleFactor, roughness,
                               fall, d50,  solidFraction, fractions, diameters, noSizes, bedConcOption};
        sandMud = SandMudBedConc(in, {});
    }
    return familyDefault(tau, tauC, d, bedConcOption, family, refCoeff, kdist, h, particleFactor, roughness,
                         suspLimit0, suspLimit1, fall, maxBedConc, loadCoeff, G, bedRoughnessMode, u, v, d50, sandMud);
}

double defaultBedConcentration3(double tau, double tauC, double d, int bedConcOption, int family, double refCoeff0,
                                double refCoeff1, double refCoeff2, double kdist, double h, double particleFactor,
                                double roughness, double suspLimit0, double suspLimit1, double fall, double maxBedConc,
                                double loadCoeff0, double loadCoeff1, double loadCoeff2, double loadCoeff3, double G,
                                int bedRoughnessMode, double u, double v, double d50, int i, int j, int cell, int iter,
                                double dm, double solidFraction, const double* fractions, const double* diameters,
                                double conc, int noSizes, double, double, double) {
    // Drops param1, param2 and cornerMean; everything else passes through to
    // defaultBedConcentration1 unchanged.
    return defaultBedConcentration1(tau, tauC, d, bedConcOption, family, refCoeff0, refCoeff1, refCoeff2, kdist, h,
                                    particleFactor, roughness, suspLimit0, suspLimit1, fall, maxBedConc, loadCoeff0,
                                    loadCoeff1, loadCoeff2, loadCoeff3, G, bedRoughnessMode, u, v, d50, i, j, cell,
                                    iter, dm, solidFraction, fractions, diameters, conc, noSizes);
}

double defaultBedForms(double h, double, double, int, double thickness, double, double, double, double, double, double,
                       int, int, int, int, double dm, double, double stageShear) {
    // Only h, thickness, dm and stageShear are used.
    return bedFormHeight(stageShear, h, dm, thickness);
}

double defaultBedRoughness(double thickness, int bedRoughnessMode, double d90, double roughness, int roughnessOption,
                           double bedForm, double h, double, int, int, int, int, double) {
    // This 3·d90 start value is the result whenever roughnessTable leaves out unchanged; for d90 =
    // 0.002 that gives 0.006.
    double out = 3.0 * d90;
    roughnessTable(roughnessOption, bedRoughnessMode, thickness, d90, bedForm, h, roughness, false, out);
    return out;
}

SedimentHooks sedimentHooksOrDefaults(const SedimentHooks& hooks) {
    // Works on a copy, so the caller's hooks stay as they were. A provided function is kept, and
    // only empty entries get their default. Calling this again on its own result changes nothing.
    SedimentHooks h = hooks;
    if (!h.computeShear) h.computeShear = defaultShear;
    if (!h.computeCriticalShear) h.computeCriticalShear = defaultCriticalShear;
    if (!h.computeCriticalShear3) h.computeCriticalShear3 = defaultCriticalShear3;
    if (!h.computeBedSlopeCorrection) h.computeBedSlopeCorrection = defaultSlopeCorrection;
    if (!h.computeBedSlopeCorrection1) h.computeBedSlopeCorrection1 = defaultSlopeCorrection1;
    if (!h.computeBedConcentration) h.computeBedConcentration = defaultBedConcentration;
    if (!h.computeBedConcentration1) h.computeBedConcentration1 = defaultBedConcentration1;
    if (!h.computeBedConcentration3) h.computeBedConcentration3 = defaultBedConcentration3;
    if (!h.computeBedForms) h.computeBedForms = defaultBedForms;
    if (!h.computeBedRoughness) h.computeBedRoughness = defaultBedRoughness;
    return h;
}

}  // namespace vemto
