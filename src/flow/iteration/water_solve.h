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

}  // namespace vemto
