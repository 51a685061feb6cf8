/*
 * Defines five water-flow entry points (multi-level, hydrostatic, two-dimensional, shallow-water
 * and elastic-stress runs). Each one only passes the model and its own name to notAvailable.
 */
#include "flow/flow_drivers.h"

#include "runcontrol/not_available.h"

namespace vemto {

void WaterSolveMultiLevel(Model& m) { notAvailable(m, "WaterSolveMultiLevel"); }

void WaterSolveHystat(Model& m) { notAvailable(m, "WaterSolveHystat"); }

void WaterSolve2D(Model& m) { notAvailable(m, "WaterSolve2D"); }

void ShallowWaterSolve(Model& m) { notAvailable(m, "ShallowWaterSolve"); }

void ComputeElasticStresses(Model& m) { notAvailable(m, "ComputeElasticStresses"); }

}  // namespace vemto
