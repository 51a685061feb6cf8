// The turbulence step of a SIMPLE inner iteration: k and epsilon assembled, relaxed and solved.
#pragma once

#include "flow/steps/step_form.h"

namespace vemto {

struct Model;

// Equation `eq` (5 = k, 6 = epsilon) of inner iteration `inner` in the form of the calling driver;
// nothing with the turbulence models 4 to 7. Whether a run solves k and epsilon at all (a slide
// run of the default driver does not) is the driver's choice.
void SimpleTurbulence(Model& m, int eq, int inner, const StepForm& form);

}  // namespace vemto
