// The transport formulas of the bed concentration as plain functions of their inputs: critical
// Shields curves, the reference concentration and bed-load families, the formula letters, the
// sand-mud value, grain sizes of the top layer, bed forms and the roughness table.
#pragma once

#include <string>

namespace vemto {

// pi as the angle conversions of the bed formulas take it.
inline constexpr double kFormulaPi = 3.141592652;

// (ax bx + ay by) / (sqrt((ax² + ay²)(bx² + by²)) + 1e-20): the cosine of the angle between two
// plan vectors.
double CosAngle2D(double ax, double ay, double bx, double by);
// The inclination (radians) of the line in the bed plane with normal (a, b, c) that is
// perpendicular to the plan direction (d, e).
double BedSlopeAngle(double a, double b, double c, double d, double e);

// The critical Shields parameter of curve `curve` (F 251) at the particle Reynolds number R; a
// curve above 3 takes curve 0.
double shieldsCurve(int curve, double R);

// Particle factor P = (Δ 9.81e12)^0.3333, so that D* = P d.
double particleFactor(double delta);

// The grain size below which the share p of the top layer lies (0.9: d90, 0.5: d50), from the
// fractions f[1..n] and diameters d[1..n] (the fractions walked from the coarsest size down).
double gradedDiameter(const double* f, const double* d, int n, double p);

// The inputs of one size's family value of the bed concentration (F 84).
struct FamilyInputs {
    int family = 0;          // F 84
    double tau = 0.0;        // bed shear (Pa)
    double tauEff = 0.0;     // effective shear of the transport excess
    double tauC = 0.0;       // critical shear of the size
    double excess = 0.0;     // transport excess (tauEff - tauC, or with the bank factor)
    double d = 0.0;          // diameter of the size (m)
    double delta = 1.65;     // relative density - 1
    double s = 2.65;         // relative density
    double P = 0.0;          // particle factor
    double G = 0.0;          // sqrt(Δ 9.81)
    double kdist = 0.0;      // half height of the bed cell
    double speed = 0.0;      // |(u, v)| of the bed cell
    double h = 0.0;          // depth
    double a = 0.0;          // reference level
    bool transfer = false;   // F 60 first value 1: transfer to the cell centre
    double fall = 0.0;       // fall velocity of the size
    double refCoeff[3] = {0.015, 1.5, 0.3};
    double loadCoeff[4] = {0.053, 2.1, 0.3, 1.5};
    double suspLimits[2] = {2.0, 0.01};
    bool probability = false;  // F 90 = 5: entrainment probability
    double preset = 0.0;       // the value of families 6 and 7, set before the excess test
};

// Reference concentration F6[0] d T^F6[1] / (D*^F6[2] a).
double referenceConcentration(double d, double T, double Dstar, double a, const double refCoeff[3]);
// The reference concentration moved from level a to the cell centre z (depth h) with the
// suspension exponent Z, the transfer factor limited to suspLimits[1]..1; unchanged when the
// levels are within 1e-5 or the column has no room above them.
double transferToCentre(double value, double a, double z, double h, double Z, double lowerLimit);
// The entrainment probability factor of F 90 = 5 at the excess ratio tauC / tau.
double entrainmentProbability(double tauC, double tau);
// The family value of one size: `preset` unless the excess exceeds 1e-6, else the family's value.
double familyValue(const FamilyInputs& in);
// Family 5, the rate per unit width (m²/s) at the excess e = τ - τc.
double meyerPeterMuellerFamilyRate(double e, double delta, double s);
// Family 6 and letter E, the rate per unit width (m²/s) at speed U and Shields parameter θ.
double engelundHansenRate(double U, double theta, double d, double delta);

// Letter M, the rate per unit width (m²/s): 0.02578 (τ - τc)^1.5 / (1000 Δ), 0 below τc.
double meyerPeterMuellerLetterRate(double tau, double tauC, double delta);

// Coefficients n, A, m, Cgr of the Ackers-White formula at Dgr (Dgr <= 60 by the formulas).
struct AckersWhiteCoefficients {
    double n, A, m, Cgr;
};
AckersWhiteCoefficients ackersWhiteCoefficients(double Dgr);
// Dgr = d (Δ 9.81)^0.33333 (1e-6)^-0.666666.
double ackersWhiteDgr(double d, double delta);

// Hillebrand's sand-mud bed concentration of one size. A negative value is written to "test" in
// `dir` (not written when `dir` is empty) and replaced by 0.
struct SandMudInputs {
    double tau, tauC, d;
    const double* refCoeff;  // three values
    double kdist, h, P, roughness, fall, d50, solidFraction;
    const double* fractions;  // sizes 1..noSizes
    const double* diameters;  // sizes 1..noSizes
    int noSizes;
    int bedConcOption;  // F 60 first value
};
double SandMudBedConc(const SandMudInputs& in, const std::string& dir);

// Bed-form height Δb from the mean transport stage T̄, depth h and mean diameter dm, limited to
// half of `thickness` and 3 h.
double bedFormHeight(double meanStage, double h, double dm, double thickness);

// The bed roughness of the table of F 103 and F 90 (th the bed thickness, Δb the bed-form
// height); `letterRules` selects the table of the formula letters. Returns false when the
// combination leaves the roughness unchanged.
bool roughnessTable(int f103, int f90, double th, double d90, double bedForm, double h, double roughness,
                    bool letterRules, double& out);

}  // namespace vemto
