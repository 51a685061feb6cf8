// The functions of the free-surface extension library that the level equations use: the weight of
// a neighbouring column, the limiting depth of a column and the coefficients of a column's level
// equation. Absent unless a library installs them.
#pragma once

#include <filesystem>
#include <string>

namespace vemto {

// computeCoeffSurfDLL: the weight of a neighbouring water column from the cosine between the flow
// direction and the direction to the neighbour, and a Froude number (used with F 116 above 10).
using CoeffSurfHook = double (*)(double cosine, double froude);

// computeLimitSurfDLL: the limiting depth of the column whose bottom cell is given, from the
// method of F 246 (third value), the z component of the bed normal, the Froude number, the bed
// roughness and the depth (used with F 246 third value 1 and up).
using LimitSurfHook = double (*)(int cell, int method, double bedNormalZ, double froude, double roughness,
                                 double depth);

// computeSurfaceCoefficients: the level equation of one water column towards one side neighbour
// (used with F 116 = 1 .. 9 and F 36 = 4). Receives the cell arrays of pressure, x and y of the
// centres, u, v, half heights and z of the centres, the column's Froude number, 1 / speed of its
// top cell, the array of k, the two results, then the neighbour's top cell, the side neighbour at
// the level whose neighbours are taken, the column's top and bottom cells. Writes out[0], the
// neighbour's coefficient, and out[1], the increment of the column's source term.
using SurfaceCoefficientsHook = void (*)(const double* Cpres, const double* Cxcenter, const double* Cycenter,
                                         const double* Cu, const double* Cv, const double* Ckdist,
                                         const double* Czcenter, double froude, double inverseSpeed,
                                         const double* Ckinen, double* out, int neighbourTop, int neighbourCell,
                                         int top, int bottom);

struct FreeSurfaceHooks {
    CoeffSurfHook computeCoeffSurfDLL = nullptr;
    LimitSurfHook computeLimitSurfDLL = nullptr;
    SurfaceCoefficientsHook computeSurfaceCoefficients = nullptr;
};

// The functions in use. Absent by default; only a library loaded from the program's own plugin
// folder may set them. Without a library the callers use their built-in rules (see there).
FreeSurfaceHooks& freeSurfaceHooks();

// The stem of the free-surface extension library's file name ("freesurfhook").
extern const char* const kFreeSurfaceLibrary;

// Loads the free-surface library from `folder` (the program's plugin folder by default) once per
// process and installs the functions it exports. True when the library is open; otherwise `why`
// names the file and the loader's reason.
bool loadFreeSurfaceLibrary(std::string& why, const std::filesystem::path& folder = {});

}  // namespace vemto
