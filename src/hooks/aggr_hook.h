// The function of the flocculation extension library "aggrhook": the exchange between the size
// fractions of one cell within a time step. Absent unless a library installs it.
#pragma once

#include <filesystem>
#include <string>

namespace vemto {

// computeFlocculation2: mode of F 260, the cell, the cell above and below it, the number of
// sizes, the time step, k, epsilon, the plan area of its bottom face, its height, the diameters
// and fall velocities (elements 1..sizes), and per size the concentration rows (this step and
// the step start) and the source rows, indexed by cell; it may change the values of its own cell.
using FlocculationHook = void (*)(int mode, int cell, int above, int below, int sizes, double dt, double kinen,
                                  double epsilon, double area, double height, const double* diameters,
                                  const double* fall, double** conc, double** concOld, double** sources);

// The function in use; null without a library.
FlocculationHook& flocculationHook();

// The stem of the library's file name ("aggrhook").
extern const char* const kFlocculationLibrary;

// Loads the library from `folder` (the plugin folder by default) once per process. False, with
// the loader's reason in `why`, when there is none or it does not export the function.
bool loadFlocculationLibrary(std::string& why, const std::filesystem::path& folder = {});

}  // namespace vemto
