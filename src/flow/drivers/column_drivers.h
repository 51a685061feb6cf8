// The two water-flow drivers of the column level: the depth-averaged run (WaterSolve2D, F 68 = 3)
// and the hydrostatic three-dimensional run (WaterSolveHystat, F 68 = 1); the drivers themselves
// are declared with the other drivers in flow/drivers/flow_drivers.h.
#pragma once

namespace vemto {

struct Model;

// The vertical fluxes and W of the water columns of more than one cell in the current cell
// range from the net horizontal inflow of each cell held in Csource, by the fourth value of F 69:
// 0 from the top down, 1 from the bed up, 2 and 3 (relaxed) from W, 4 from the top down after
// the column's net inflow is spread over its cells by height; any other value changes nothing.
void HydrostaticVerticalFluxes(Model& m);

}  // namespace vemto
