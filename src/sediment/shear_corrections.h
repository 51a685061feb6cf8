// The corrections of the bed shear and the critical shear at a bed cell: extra shear sources
// (F 279), the bed-form factor (F 172), hiding and exposure (F 169), the bed-slope factor (F 182)
// and the factors near a bank (F 214 to F 217).
#pragma once

namespace vemto {

struct Model;

// The bed shear 300 k of bottom cell c of bed cell b, raised by the extra sources of F 279.
double extraBedShear(const Model& m, int b, int c, double tau);

// The factor of F 172 on the effective shear at depth h with d90 and the bed-form height of the
// previous pass; 1 for other options. A column no deeper than the bed forms takes the ratio's
// upper limit.
double bedFormShearFactor(const Model& m, double h, double d90, double bedForm);

// The hiding and exposure factor of F 169 for diameter d among the fractions f[1..n] with the
// diameters dj[1..n] and the median d50; 1 with one size or another option.
double hidingFactor(int option, double exponent, double d, const double* f, const double* dj, int n, double d50);

// The slope factors of the four variants from the cosine between the flow and the bed normal's
// plan part, the bed inclination β and the parameters P0, P1 (friction up and down the slope)
// and P2 (lower limit).
double slopeFactorI(double cosPhi, double beta, double P0, double P1, double P2);
double slopeFactorIII(double cosPhi, double alphaL, double alphaT, double P0, double P1, double P2);
double slopeFactorIV(double cosPhi, double beta, double P0, double P1, double P2);

// The z component of the bed normal at bottom cell c averaged over the length of F 204 along the
// grid lines through c; the bed face's own value when F 204 is below 1e-7.
double smoothedNormalZ(const Model& m, int c);

// True when F 182 applies a slope factor at bed cell b with dry-side count nd (the bed layers 1
// and 0 thicker than the first size's diameter; even options only where nd > 0).
bool slopeCorrectionApplies(const Model& m, int b, int nd);
// The slope factor K of F 182 at bed cell b, bottom cell c. Variant I with F 274 above 1 first
// puts the bed cell's own slope parameters into the F 109 values (they stay there).
double slopeFactor(Model& m, int b, int c);

// The bank factors: shear factor, concentration factor and concentration addend.
struct BankFactors {
    double Fs = 1.0, Fc = 1.0, Ac = 0.0;
};
// True when any of F 214 to F 217 is switched on.
bool bankFactorsOn(const Model& m);
// The bank factors at bed cell b with bottom cell c, dry-side count nd and depth h.
BankFactors bankFactors(const Model& m, int c, int nd, double h);

}  // namespace vemto
