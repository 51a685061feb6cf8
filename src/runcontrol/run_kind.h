// What kind of run "control" asks for and when a periodic action falls due: a transient run has
// a time step above 1e-8 s; a count is a multiple of a period up to a remainder of 0.001.
#pragma once

#include <cmath>

#include "runcontrol/parameters.h"

namespace vemto {

// The run advances in time (F 17 / F 33 above 1e-8); else it iterates to a steady state.
inline bool transientRun(const Parameters& p) { return p.TimeStep > 1e-8; }

// n is a multiple of the period when the remainder is below 0.001; a period of 0 never matches.
inline bool multipleOf(double n, double period) { return period != 0.0 && std::fabs(std::fmod(n, period)) < 0.001; }

}  // namespace vemto
