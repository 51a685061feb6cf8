// The default three-dimensional water-flow driver: the SIMPLE outer and inner iterations with
// their hooks (slides, free surface, result files, water-quality components), and the hooks that
// the pressure-correction pass runs for it.
#pragma once

namespace vemto {

struct Model;

// Runs the water flow on the current cell and surface ranges until convergence, the last outer
// step, the end time or a stop of the convergence test.
void WaterSolve(Model& m);

// The slide time step: a tenth of the first time step seen while the sand slide has cells.
void ReduceTimeStepSlide(Model& m);

// Hooks of the default driver inside its pressure-correction pass (SimplePressure with
// StepDriver::WaterSolve), in the order of the pass:
//
// After the face fluxes: the cross-section flux limiter (F 360) and the OmpTimer[10] stamp; then,
// with F 36 = 6 on the last inner iteration, the free-surface update. True when that update ran:
// the pass returns at once and the driver leaves the run (m.it.LeaveDriver is set).
bool WaterSolveAfterFaceFluxes(Model& m, int inner);
// Before the pressure coefficients: true when F 36 = 50 asks for pressure_fluxes followed by
// SurfaceColumnCoefficients on this inner iteration.
bool WaterSolveColumnCoefficientsDue(const Model& m, int inner);
// Pause point 3 before the SIMPLE corrections: waits while PauseFlag is 3 (never in vemto-batch),
// with "PauseFlag = 3" in the status text, written once when the wait starts; then turns the
// requests 100 (one inner iteration) into 3 and 101 (one outer iteration) into 1.
void WaterSolvePausePoint3(Model& m);

}  // namespace vemto
