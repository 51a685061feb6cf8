// The level equations of the free-surface update for F 36 = 4, 7, 8 and 9 (SurfaceLevelEquation,
// declared with the update in flow/surface/free_surface.h) and what they need of the arrays.
#pragma once

namespace vemto {

struct Model;

// Makes the four diagonal coefficient arrays of the nine-point level equation (the far arrays of
// the second-order scheme) when the allocation did not, zero-filled over the cells' index range.
void EnsureFarCoefficients(Model& m);

}  // namespace vemto
