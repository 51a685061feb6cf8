// The depth-averaged shallow-water equations on the two-dimensional block appended by F 311:
// an explicit two-step finite-volume scheme along x with Manning-Strickler friction.
#pragma once

namespace vemto {

struct Model;

// The fixed inflow on the west side of the block: depth (m) and velocity (m/s).
inline constexpr double kSweInflowDepth = 0.22;
inline constexpr double kSweInflowVelocity = 0.3;

// Set-up of the shallow-water run: checks F 311 and the appended block (false after the message
// when either is missing), makes the block's cells and surfaces the active ranges, starts every
// cell from the depth of the block's first cell and fixes the inflow values.
bool ShallowWaterStart(Model& m);
// One time step of length dt over the active ranges: face values, cell update with friction,
// upper point levels from the new depths, the inflow levels again and the geometry.
void ShallowWaterStep(Model& m, double dt);

// ShallowWaterSolve (declared with the other drivers): the set-up, then the first value of K 1
// time steps of TimeStep, each ending at pause point 3; PauseFlag is put back on return.

}  // namespace vemto
