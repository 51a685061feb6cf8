// The neighbour coefficients of the suspended-sediment equations of all size fractions: upwind
// convection with the settling taken off the vertical fluxes, and diffusion by the eddy viscosity.
#pragma once

namespace vemto {

struct Model;

// For every size k = 1..NoSizes and the surfaces first..last: the horizontal coefficients in the
// shared Cae, Caw, Can, Cas and the vertical ones (with the fall velocity of k) in CatSize[k] and
// CabSize[k]; in a transient run with F 61 > 1e-8 every cell's six coefficients are then weighted
// by 1 - F 61. Then the split-face lists when F 137 > 0. The face viscosity is floored at
// MinGamma, so a face of zero eddy viscosity still diffuses.
void ComputeSedimentCoeffs(Model& m, int firstSurface, int lastSurface);

// Cae, Caw, Can, Cas of the cells on the horizontal surfaces of first..last from the current face
// fluxes (no Schmidt number, power law or damping); everything else is left as it is.
void ComputeScalarFaceCoeffs(Model& m, int firstSurface, int lastSurface);

// The damping factor (0..1) of the sediment diffusion across the vertical face between the lower
// cell c1 and the upper cell c2 of a temperature-stratified column (F 40, F 76 third value).
double sedimentDensityDamping(const Model& m, int c1, int c2);

}  // namespace vemto
