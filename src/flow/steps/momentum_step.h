// The momentum step of a SIMPLE inner iteration: U, V and W assembled, under-relaxed and solved.
#pragma once

#include "flow/steps/step_form.h"

namespace vemto {

struct Model;

// One momentum step of inner iteration `inner` (1 on the first inner iteration of an outer step),
// in the form of the calling driver.
void SimpleVelocities(Model& m, int inner, const StepForm& form);

// The sources of momentum equation eq (1 U, 2 V, 3 W) that do not come from the pressure, the
// walls, the suspended sediment or the limiter, in their fixed order: inflow, vegetation, surface
// slope, nested grid, wind, density current, temperature buoyancy (W), Coriolis.
void MomentumBodySources(Model& m, int eq);

}  // namespace vemto
