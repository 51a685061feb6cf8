// Vertical fluxes and vertical velocities of the water columns from continuity.
#pragma once

namespace vemto {

struct Model;

// Recomputes the vertical fluxes and W of each water column from continuity (F 69 fourth value).
void VerticalFluxesFromContinuity(Model& m);

}  // namespace vemto
