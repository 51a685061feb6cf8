// The default three-dimensional water-flow driver: the SIMPLE outer and inner iterations with
// their hooks (slides, free surface, result files, water-quality components), and the hooks that
// the pressure-correction pass runs for it.
#pragma once

namespace vemto {

struct Model;

// Runs the water flow on the current cell and surface ranges until convergence, the last outer
// step, the end time or a stop of the convergence test.
void WaterSolve(Model& m);

// The start of an outer step shared by the drivers: whether the step is reported (QuietIter,
// outside the sediment loop), the old time level of a transient step, the "timeo" line.
void BeginOuterStep(Model& m);

// The old time level of a transient outer step over the current cell range: U, V, W, k and
// epsilon (and the level before with F 208), the components with F 62 = 1; then SimTime
// advances by the time step.
void KeepOldTimeLevel(Model& m);

// One transport step of every water-quality component on the whole grid (inner iteration k):
// the ranges become the whole grid, the coefficients of equation 8 are made once, and each
// component is assembled and solved twice; "compres" is written on the step's last inner
// iteration by P 9.
void ComponentTransportStep(Model& m, int k);

// The sums of the water-level trend (F 143): one more sample of the top-cell pressure of every
// water column of the grid blocks.
void WaterLevelTrendSums(Model& m);

// The slide time step: a tenth of the first time step seen while the sand slide has cells.
void ReduceTimeStepSlide(Model& m);

}  // namespace vemto
