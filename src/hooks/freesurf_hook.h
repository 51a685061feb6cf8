// The functions of the free-surface extension library that the level equations use: the weight of
// a neighbouring column and the limiting depth of a column. Absent unless a library installs them.
#pragma once

namespace vemto {

// computeCoeffSurfDLL: the weight of a neighbouring water column from the cosine between the flow
// direction and the direction to the neighbour, and a Froude number (used with F 116 above 10).
using CoeffSurfHook = double (*)(double cosine, double froude);

// computeLimitSurfDLL: the limiting depth of the column whose bottom cell is given, from the
// method of F 246 (third value), the z component of the bed normal, the Froude number, the bed
// roughness and the depth (used with F 246 third value 1 and up).
using LimitSurfHook = double (*)(int cell, int method, double bedNormalZ, double froude, double roughness,
                                 double depth);

struct FreeSurfaceHooks {
    CoeffSurfHook computeCoeffSurfDLL = nullptr;
    LimitSurfHook computeLimitSurfDLL = nullptr;
};

// The functions in use. Absent by default; only a library loaded from the program's own plugin
// folder may set them. Without a library the callers use their built-in rules (see there).
FreeSurfaceHooks& freeSurfaceHooks();

}  // namespace vemto
