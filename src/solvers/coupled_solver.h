// The solver of the five coupled variables (U, V, W, k, epsilon) of the fast water-flow driver.
#pragma once

namespace vemto {

struct Model;

// Symmetric Gauss-Seidel sweeps over the cells first..last of the coupled system.
void GaussSeidelCoupled5(Model& m, int first, int last, int sweeps);

}  // namespace vemto
