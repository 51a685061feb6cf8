// The built-in rules of the sediment extension library's functions (hooks/sed_hook.h): what the
// bed-concentration routine uses for every function that no library provides. They compute what
// the bed concentration by formula computes, from the values each call passes.
#pragma once

#include "hooks/sed_hook.h"

namespace vemto {

// The bed shear 300 k (no extra shear sources).
double defaultShear(double kinen, double roughness, double d90, double d50, int bedRoughnessMode, int i, int j,
                    int cell, int iter, double dm, double speed, double speedAbove, double kdist, double heightAbove,
                    double gamma);
// The critical shear θc 9810 (s - 1) d + 1e-20 times the hiding factor of F 169: θc is the
// F 11 value when positive, else Shields curve 0 at R = sqrt(0.001 τ) d / ν (F 251 is not passed).
double defaultCriticalShear(double shieldsCrit, double viscosity, double sedDensity, double shear, int size,
                            int noSizes, const double* diameters, const double* fractions, int i, int j, int cell,
                            int iter, int hidingOption, double hidingExponent, double d50, double dm);
// As defaultCriticalShear; the F 376 parameters and the corner mean are not used.
double defaultCriticalShear3(double shieldsCrit, double viscosity, double sedDensity, double shear, int size,
                             int noSizes, const double* diameters, const double* fractions, int i, int j, int cell,
                             int iter, int hidingOption, double hidingExponent, double d50, double dm, double param1,
                             double param2, double cornerMean);
// Slope factor of variant I with β = acos(nz). The lower limit (F 109 third value) is not passed:
// the default takes its default, 0.2.
double defaultSlopeCorrection(double nx, double ny, double nz, double u, double v, double frictionUp,
                              double frictionDown, int i, int j, int cell, int iter);
// Slope factor of variant III. The flow direction is not passed: the friction is the mean of the
// two values and the longitudinal angle is taken as passed; the lower limit is 0.2 as above.
double defaultSlopeCorrection1(double alphaT, double alphaL, double nz, double frictionUp, double frictionDown, int i,
                               int j, int cell, int iter);
// The family value of F 84 with the F 90 = 5 probability, limited by F 256. Not passed, so taken
// as: d50 for d90 (grain-roughness factors of F 90 = 4, 5, 6 and the F 60 reference level, whose
// bed-form height is taken as 0); no bed-form shear factor; speed ratio 1 and no slope factor in
// family 6; family 7 with the size alone as the bed (clay only when the size is clay) and the
// solid fraction 0.5.
double defaultBedConcentration(double tau, double tauC, double d, int bedConcOption, int family, double refCoeff0,
                               double refCoeff1, double refCoeff2, double kdist, double h, double particleFactor,
                               double roughness, double suspLimit0, double suspLimit1, double fall, double maxBedConc,
                               double loadCoeff0, double loadCoeff1, double loadCoeff2, double loadCoeff3, double G,
                               int bedRoughnessMode, double u, double v, double d50, int i, int j, int cell, int iter,
                               double dm);
// As defaultBedConcentration, with family 7 from the top layer passed (SandMudBedConc).
double defaultBedConcentration1(double tau, double tauC, double d, int bedConcOption, int family, double refCoeff0,
                                double refCoeff1, double refCoeff2, double kdist, double h, double particleFactor,
                                double roughness, double suspLimit0, double suspLimit1, double fall, double maxBedConc,
                                double loadCoeff0, double loadCoeff1, double loadCoeff2, double loadCoeff3, double G,
                                int bedRoughnessMode, double u, double v, double d50, int i, int j, int cell, int iter,
                                double dm, double solidFraction, const double* fractions, const double* diameters,
                                double conc, int noSizes);
// As defaultBedConcentration1; the F 376 parameters and the corner mean are not used.
double defaultBedConcentration3(double tau, double tauC, double d, int bedConcOption, int family, double refCoeff0,
                                double refCoeff1, double refCoeff2, double kdist, double h, double particleFactor,
                                double roughness, double suspLimit0, double suspLimit1, double fall, double maxBedConc,
                                double loadCoeff0, double loadCoeff1, double loadCoeff2, double loadCoeff3, double G,
                                int bedRoughnessMode, double u, double v, double d50, int i, int j, int cell, int iter,
                                double dm, double solidFraction, const double* fractions, const double* diameters,
                                double conc, int noSizes, double param1, double param2, double cornerMean);
// The bed-form height from the mean transport stage by the bed shear, limited to half the bed
// thickness and 3 h. F 103 is not passed: no relaxation towards the previous height.
double defaultBedForms(double h, double d50, double stageK, int noSizes, double thickness, double timeStep,
                       double conc0, double kdist, double speed, double previous, double solidFraction, int i, int j,
                       int cell, int iter, double dm, double kinen, double stageShear);
// The roughness table of F 103 and F 90; a combination outside the table gives 3 d90.
double defaultBedRoughness(double thickness, int bedRoughnessMode, double d90, double roughness, int roughnessOption,
                           double bedForm, double h, double d50, int i, int j, int cell, int iter, double dm);

// The hooks with every absent function replaced by its built-in rule.
SedimentHooks sedimentHooksOrDefaults(const SedimentHooks& hooks);

}  // namespace vemto
