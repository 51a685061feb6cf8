// The default three-dimensional water-flow driver: its steps of the shared SIMPLE outer and inner
// iterations (outer_iteration.h: slides, free surface, water-quality components), and the pieces
// of the run start and the outer step that the drivers on that skeleton share.
#pragma once

namespace vemto {

struct Model;

// Runs the water flow on the current cell and surface ranges until convergence, the last outer
// step, the end time or a stop of the convergence test.
void WaterSolve(Model& m);

// Pieces of the run start and of the outer step that the default and the modular driver share.
// The first steps of a run: the continuity totals and the flush count cleared, F 1 Q refused
// (exit -5), the F 308 message.
void RunStartChecks(Model& m);
// The face fluxes and cleared run sums of the first run after "control" was read; FlowStarted = 1.
void FirstRunFaceFluxes(Model& m);
// The slide state and ratio of the cell range cleared while SimTime is below `before`.
void ResetSlideState(Model& m, double before);
// "timeo" emptied outside the sediment loop when there are timeo records (exit -3 when it
// cannot be created).
void EmptyTimeo(Model& m);
// After the free surface moved (SurfaceChanged): geometry, run set-up, inflow and face fluxes
// again for the new grid.
void ReinitialiseAfterSurfaceChange(Model& m);
// The run sums of an outer step of `inner` inner iterations with largest residual R, and their
// averages in the log for letter D.
void AddRunSums(Model& m, int inner, double R);

// The slide model of F 289 (0 to 3) on the slide block: block 2 with the groundwater grid, else 1.
void SlideModelOfBlock(Model& m);

// Whether the outer step m.run.Iter is reported (QuietIter 0) or quiet (1), outside the sediment
// loop: letters E and D, the first ten steps, the last, every tenth below 100 and every P 11th.
void SetQuietIter(Model& m);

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
