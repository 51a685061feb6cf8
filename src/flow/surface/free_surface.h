// The free-surface update and the depth-integrated column coefficients, as the water-flow
// drivers call them.
#pragma once

namespace vemto {

struct Model;

// Moves the water surface by the algorithm of F 36 and regenerates the grid under it.
void surface(Model& m);
// The column coefficients of the depth-integrated surface equation (F 36 = 50).
void SurfaceColumnCoefficients(Model& m);

}  // namespace vemto
