// The turbulence step of a SIMPLE inner iteration: k and epsilon assembled, relaxed and solved.
#pragma once

#include "flow/iteration_state.h"

namespace vemto {

struct Model;

// Equation `eq` (5 = k, 6 = epsilon) of inner iteration `inner` in the form of driver `d`.
void SimpleTurbulence(Model& m, int eq, int inner, StepDriver d);

}  // namespace vemto
