#include "waterquality/components.h"

#include "runcontrol/not_available.h"

namespace vemto {

void SolveComponents(Model& m) { notAvailable(m, "SolveComponents"); }
void ComputeComponentSources(Model& m) { notAvailable(m, "ComputeComponentSources"); }

}  // namespace vemto
