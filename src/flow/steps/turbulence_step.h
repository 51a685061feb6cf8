// The turbulence step of a SIMPLE inner iteration: k and epsilon assembled, relaxed and solved.
#pragma once

#include "flow/iteration_state.h"

namespace vemto {

struct Model;

// Equation `eq` (5 = k, 6 = epsilon) of inner iteration `inner` in the form of driver `d`;
// nothing with the turbulence models 4 to 7. Whether a run solves k and epsilon at all (a slide
// run of the default driver does not) is the driver's choice.
void SimpleTurbulence(Model& m, int eq, int inner, StepDriver d);

}  // namespace vemto
