// The higher-order convection schemes: second-order upwind coefficients of the velocity
// equations and the deferred-correction source of the limiter schemes.
#pragma once

namespace vemto {

struct Model;

// The near and far neighbour coefficients of the velocity equations with the fixed second-order
// upwind weights 1.5 and -0.5, for the surfaces first..last.
void ComputeCoefficientsSOU(Model& m, int first, int last);
// The deferred-correction source of the limiter schemes (K 6 values 10 to 19) of the surfaces
// first..last; adds to both cells of a surface, so it runs once over the whole range.
void LimiterSource(Model& m, int first, int last);

}  // namespace vemto
