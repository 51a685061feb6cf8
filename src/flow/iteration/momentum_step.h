// The momentum step of a SIMPLE inner iteration: U, V and W assembled, under-relaxed and solved.
#pragma once

#include "flow/iteration/iteration_state.h"

namespace vemto {

struct Model;

// One momentum step of inner iteration `inner` (1 on the first inner iteration of an outer step),
// in the form of driver `d`.
void SimpleVelocities(Model& m, int inner, StepDriver d);

}  // namespace vemto
