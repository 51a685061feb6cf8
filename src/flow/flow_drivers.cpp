#include "flow/flow_drivers.h"

#include "runcontrol/not_available.h"

namespace vemto {

void WaterSolveNew(Model& m) { notAvailable(m, "WaterSolveNew"); }

void WaterSolveMultiLevel(Model& m) { notAvailable(m, "WaterSolveMultiLevel"); }

void ShallowWaterSolve(Model& m) { notAvailable(m, "ShallowWaterSolve"); }

void ComputeElasticStresses(Model& m) { notAvailable(m, "ComputeElasticStresses"); }

}  // namespace vemto
