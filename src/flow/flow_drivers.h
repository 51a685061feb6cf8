// The water-flow runs: initialisation, the drivers and their variants, the shallow-water and
// the elastic-stress computations.
#pragma once

namespace vemto {

struct Model;

void SetActiveCellRange(Model& m);
void InitWaterFlow(Model& m);
void WaterSolve(Model& m);
void WaterSolveNew(Model& m);
void WaterSolveFast(Model& m);
void WaterSolveMultiLevel(Model& m);
void WaterSolveHystat(Model& m);
void WaterSolve2D(Model& m);
void ShallowWaterSolve(Model& m);
void ComputeElasticStresses(Model& m);

}  // namespace vemto
