// The higher-order convection schemes: second-order upwind coefficients of the velocity
// equations, the deferred-correction source of the limiter schemes and the reduced first-order
// coefficients of the turbulence equations.
#pragma once

namespace vemto {

struct Model;

// The near and far neighbour coefficients of the velocity equations with the fixed second-order
// upwind weights 1.5 and -0.5, for the surfaces first..last. Surfaces must lie in the normal
// orientation: otherwise the run ends (-77 side 1, -78 side 2).
void ComputeCoefficientsSOU(Model& m, int first, int last);
// The deferred-correction source of the limiter schemes (K 6 values 10 to 19) of the surfaces
// first..last; adds to both cells of a surface, so it runs once over the whole range.
void LimiterSource(Model& m, int first, int last);
// The limiter function of scheme 10..19 at the ratio r of successive gradients; NaN for any
// other scheme (no correction).
double LimiterValue(int scheme, double r);
// First-order upwind coefficients with power-law damping of the vertical diffusion for the
// surfaces first..last; a surface outside the normal orientation is named in "boogie" and its
// bad side left alone.
void coefficient1(Model& m, int first, int last);

}  // namespace vemto
