// The functions of the sediment extension library "sedhook": bed shear, critical shear, bed-slope
// factor, bed concentration, bed-form height and bed roughness of a water column. Absent unless a
// library installs them; the bed-concentration routine then uses its built-in rules.
#pragma once

#include <filesystem>
#include <string>

namespace vemto {

// computeShear: the bed shear of a column from k of its bottom cell, the cell's roughness, d90,
// d50, F 90, the column's i and j, the cell, the iteration, dm, the speed of the cell and of the
// cell above (0 without one), the cell's half height, the height of the centre of the cell above
// over the bed (0 without one) and the cell's eddy viscosity.
using ShearHook = double (*)(double kinen, double roughness, double d90, double d50, int bedRoughnessMode, int i,
                             int j, int cell, int iter, double dm, double speed, double speedAbove, double kdist,
                             double heightAbove, double gamma);
// computeCriticalShear: the critical shear of size k from the signed critical Shields parameter
// of F 11, the kinematic viscosity, the relative density, the bed shear 300 k, the size, the
// number of sizes, the diameter and fraction arrays (indexed by size 1 .. n), i, j, the cell, the
// iteration, the hiding option and exponent of F 169, d50 and dm.
using CriticalShearHook = double (*)(double shieldsCrit, double viscosity, double sedDensity, double shear, int size,
                                     int noSizes, const double* diameters, const double* fractions, int i, int j,
                                     int cell, int iter, int hidingOption, double hidingExponent, double d50,
                                     double dm);
// computeCriticalShear3: the same, then the two F 376 parameters and the column's corner mean.
using CriticalShear3Hook = double (*)(double shieldsCrit, double viscosity, double sedDensity, double shear,
                                      int size, int noSizes, const double* diameters, const double* fractions, int i,
                                      int j, int cell, int iter, int hidingOption, double hidingExponent, double d50,
                                      double dm, double param1, double param2, double cornerMean);
// computeBedSlopeCorrection: the slope factor from the plan part of the bed normal, its (averaged)
// z component, the velocity of the bottom cell, the slope frictions up and down (F 109), i, j,
// the cell and the iteration.
using SlopeCorrectionHook = double (*)(double nx, double ny, double nz, double u, double v, double frictionUp,
                                       double frictionDown, int i, int j, int cell, int iter);
// computeBedSlopeCorrection1: the slope factor from the transverse and longitudinal bed angles,
// the (averaged) z component of the normal, the two frictions, i, j, the cell and the iteration.
using SlopeCorrection1Hook = double (*)(double alphaT, double alphaL, double nz, double frictionUp,
                                        double frictionDown, int i, int j, int cell, int iter);
// computeBedConcentration: the bed concentration of one size (thirty values, see concRijnDLL).
using BedConcentrationHook = double (*)(double tau, double tauC, double d, int bedConcOption, int family,
                                        double refCoeff0, double refCoeff1, double refCoeff2, double kdist, double h,
                                        double particleFactor, double roughness, double suspLimit0,
                                        double suspLimit1, double fall, double maxBedConc, double loadCoeff0,
                                        double loadCoeff1, double loadCoeff2, double loadCoeff3, double G,
                                        int bedRoughnessMode, double u, double v, double d50, int i, int j, int cell,
                                        int iter, double dm);
// computeBedConcentration1: the thirty values, then the solid fraction of the top layer, the
// fraction and diameter arrays, the size's concentration at the cell and the number of sizes.
using BedConcentration1Hook = double (*)(double tau, double tauC, double d, int bedConcOption, int family,
                                         double refCoeff0, double refCoeff1, double refCoeff2, double kdist,
                                         double h, double particleFactor, double roughness, double suspLimit0,
                                         double suspLimit1, double fall, double maxBedConc, double loadCoeff0,
                                         double loadCoeff1, double loadCoeff2, double loadCoeff3, double G,
                                         int bedRoughnessMode, double u, double v, double d50, int i, int j,
                                         int cell, int iter, double dm, double solidFraction,
                                         const double* fractions, const double* diameters, double conc,
                                         int noSizes);
// computeBedConcentration3: the thirty-five values, then the two F 376 parameters and the
// column's corner mean.
using BedConcentration3Hook = double (*)(double tau, double tauC, double d, int bedConcOption, int family,
                                         double refCoeff0, double refCoeff1, double refCoeff2, double kdist,
                                         double h, double particleFactor, double roughness, double suspLimit0,
                                         double suspLimit1, double fall, double maxBedConc, double loadCoeff0,
                                         double loadCoeff1, double loadCoeff2, double loadCoeff3, double G,
                                         int bedRoughnessMode, double u, double v, double d50, int i, int j,
                                         int cell, int iter, double dm, double solidFraction,
                                         const double* fractions, const double* diameters, double conc, int noSizes,
                                         double param1, double param2, double cornerMean);
// computeBedForms: the new bed-form height from the depth, d50, the mean transport stage by k,
// the number of sizes, the bed thickness, the time step, the cell's concentration of row 0, its
// half height and speed, the previous height, the solid fraction of F 26, i, j, the cell, the
// iteration, dm, k of the cell and the mean transport stage by the bed shear.
using BedFormsHook = double (*)(double h, double d50, double stageK, int noSizes, double thickness,
                                double timeStep, double conc0, double kdist, double speed, double previous,
                                double solidFraction, int i, int j, int cell, int iter, double dm, double kinen,
                                double stageShear);
// computeBedRoughness: the bed roughness from the bed thickness, F 90, d90, the roughness of
// F 16, F 103, the new bed-form height, the depth, d50, i, j, the cell, the iteration and dm.
using BedRoughnessHook = double (*)(double thickness, int bedRoughnessMode, double d90, double roughness,
                                    int roughnessOption, double bedForm, double h, double d50, int i, int j, int cell,
                                    int iter, double dm);

struct SedimentHooks {
    ShearHook computeShear = nullptr;
    CriticalShearHook computeCriticalShear = nullptr;
    CriticalShear3Hook computeCriticalShear3 = nullptr;
    SlopeCorrectionHook computeBedSlopeCorrection = nullptr;
    SlopeCorrection1Hook computeBedSlopeCorrection1 = nullptr;
    BedConcentrationHook computeBedConcentration = nullptr;
    BedConcentration1Hook computeBedConcentration1 = nullptr;
    BedConcentration3Hook computeBedConcentration3 = nullptr;
    BedFormsHook computeBedForms = nullptr;
    BedRoughnessHook computeBedRoughness = nullptr;
};

// The functions in use. Absent by default; only a library loaded from the program's own plugin
// folder may set them. A function the library does not export keeps the built-in rule.
SedimentHooks& sedimentHooks();

// The stem of the sediment extension library's file name ("sedhook").
extern const char* const kSedimentLibrary;

// Loads the sediment library from `folder` (the program's plugin folder by default) once per
// process and installs the functions it exports. True when the library is open; otherwise `why`
// names the file and the loader's reason. A failed attempt is not repeated.
bool loadSedimentLibrary(std::string& why, const std::filesystem::path& folder = {});

}  // namespace vemto
