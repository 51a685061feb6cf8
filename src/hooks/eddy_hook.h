// The functions of the turbulence extension library: eddy viscosity per cell, and the central
// coefficient and source of the k and epsilon equations. Absent unless a library installs them.
#pragma once

namespace vemto {

// computeGamma and computeVertGamma: the eddy viscosity and the vertical eddy viscosity of one
// cell, from F 121, the equation, the cell, its column's grid indexes, its level in the column,
// then 19 values of the cell and its column (see ComputeEddyViscosity).
using EddyGammaHook = double (*)(int option, int equation, int cell, int columnI, int columnJ, int level,
                                 double k, double epsilon, double conc, double u, double v, double w,
                                 double kdist, double roughness, double bedFormHeight, double concDiffZ,
                                 double speedDiffZ, double columnSpeed, double depth, double centreHeight,
                                 double densityMultiplier, double bottomK300, double topHeight, double x,
                                 double y);

// computeTurbulenceK and computeTurbulenceEpsilon: write the central coefficient and the source of
// one cell into result[0] and result[1].
using TurbulenceTermHook = void (*)(int option, double* result, double volume, double production, double zero,
                                    double k, double epsilon, double topHeight, double x, double y);

struct EddyHooks {
    EddyGammaHook computeGamma = nullptr;
    EddyGammaHook computeVertGamma = nullptr;
    TurbulenceTermHook computeTurbulenceK = nullptr;
    TurbulenceTermHook computeTurbulenceEpsilon = nullptr;
};

// The functions in use. All absent by default; only a library loaded from the program's own plugin
// folder may set them.
EddyHooks& eddyHooks();

}  // namespace vemto
