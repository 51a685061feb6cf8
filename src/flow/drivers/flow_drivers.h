// The water-flow runs: initialisation, the drivers and their variants, the shallow-water and
// the elastic-stress computations.
#pragma once

#include "flow/drivers/run_setup.h"
#include "flow/drivers/water_solve.h"

namespace vemto {

struct Model;

void WaterSolveNew(Model& m);
void WaterSolveFast(Model& m);
void WaterSolveMultiLevel(Model& m);
void WaterSolveHystat(Model& m);
void WaterSolve2D(Model& m);
void ShallowWaterSolve(Model& m);
void ComputeElasticStresses(Model& m);

}  // namespace vemto
