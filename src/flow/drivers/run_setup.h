// The set-up of a water-flow run: inflow turbulence of the discharge groups, residual references,
// working relaxation factors, start fields and roughness.
#pragma once

#include <array>

namespace vemto {

struct Model;

// Prepares the process-wide state for a water-flow computation (start fields only on the first
// run after "control" was read).
void InitWaterFlow(Model& m);

// The start of a run on the flow field: the geometry, InitWaterFlow and, on the first run after
// "control" was read, the inflow conditions and the face fluxes of the surface range; then
// FlowStarted = 1.
void StartOnFlowField(Model& m);

// The value of a vertical profile of n points (level, value), given from the top down, at level
// zc: linear between the two points around zc; above the first point the first value, below the
// last point the last value (the table is never read past its last point). n = 0 gives 0.
double ProfileValue(const std::array<double, 2>* points, int n, double zc);

}  // namespace vemto
