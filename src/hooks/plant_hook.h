// The functions of the vegetation extension libraries: the per-cell vegetation terms of the
// momentum, k and epsilon equations, and the function that takes over the whole vegetation term.
#pragma once

namespace vemto {

// computeSourceNavierStoke, computeSourceKinen and computeSourceEpsilon: one cell's term, from
// F 115, the fifth and the first value of F 25, a speed (m/s), the cell's volume (m3), height (m)
// and porosity, then k and epsilon and the cell's vegetation variables 2 to 5.
using PlantSourceHook = double (*)(int option, int hookOption, double hookParam, double speed, double volume,
                                   double height, double porosity, double k, double epsilon, double q2, double q3,
                                   double q4, double q5);

// computeSource2: the whole vegetation term of the current equation, added to the passed arrays.
using VegetationInputHook = int (*)(int vegDataRead, int option, int noCells, int noGridLinesI, int noGridLinesJ,
                                    int noVegVariables, int noVegLevels, int noVegDataSets, int equation,
                                    double simTime, const int* Ccellt, const int* Cbedcell, const int* Csurfb,
                                    const double* GridZ, const double* Cvolume, const double* Czcenter,
                                    const double* Cu, const double* Cv, const double* Cw, double* Cporosity,
                                    double* Cap, const double* Farea, double* Csource, const double* Ckinen,
                                    const double* Cepsilon, const double* VegTime, const double* Bveg);

struct PlantHooks {
    PlantSourceHook computeSourceNavierStoke;
    PlantSourceHook computeSourceKinen;
    PlantSourceHook computeSourceEpsilon;
    // Absent unless a library installs it; without it the vegetation source does its own work.
    VegetationInputHook computeSource2 = nullptr;
};

// The functions in use: the built-in drag terms below unless a library loaded from the program's
// own plugin folder replaces them.
PlantHooks& plantHooks();

// The built-in terms of rigid vegetation of density a = porosity (frontal area per volume, 1/m)
// with the drag coefficient Cd = hookParam: the linearised drag 0.5 rho Cd a |u| V for the central
// coefficient of the momentum equations; the work of the drag 0.5 rho Cd a |u|^3 V as the source
// of k, and 1.92 epsilon / k times that as the source of epsilon.
double builtinVegetationDrag(int option, int hookOption, double hookParam, double speed, double volume, double height,
                             double porosity, double k, double epsilon, double q2, double q3, double q4, double q5);
double builtinVegetationKinen(int option, int hookOption, double hookParam, double speed, double volume,
                              double height, double porosity, double k, double epsilon, double q2, double q3,
                              double q4, double q5);
double builtinVegetationEpsilon(int option, int hookOption, double hookParam, double speed, double volume,
                                double height, double porosity, double k, double epsilon, double q2, double q3,
                                double q4, double q5);

}  // namespace vemto
