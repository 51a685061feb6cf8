// The pressure-correction step of a SIMPLE inner iteration: coefficients and continuity defect,
// the p' solve, the SIMPLE corrections and the pressure and vertical-flux limits.
#pragma once

#include "flow/iteration/iteration_state.h"

namespace vemto {

struct Model;

// One pressure-correction pass of inner iteration `inner` in the form of driver `d`.
void SimplePressure(Model& m, int inner, StepDriver d);

}  // namespace vemto
