// The k and epsilon sources of the fast driver's coupled system: the shear production of k from
// the velocity gradients of each cell, the epsilon source from it, and the two dissipation sinks
// as central coefficients.
#pragma once

namespace vemto {

struct Model;

// Over the current cell range: Csources row 3 = the production of k (eddy viscosity times the
// volume times 2 S_ij S_ij; 0 in a cell with a closed surface), row 4 = 1.872 (eps / k) times
// that production; CinvApCoupled rows 3 and 4 = 1000 V eps / k and 1920 V eps / k (k + 1e-20).
// Model 1 scales the k source by 0.719 after the epsilon source is formed; models 2 to 7 write
// nothing. Assigns, does not add. A missing neighbour counts as the cell itself (no gradient
// across that face); element 0 of the shared arrays is neither read nor written.
void TurbulenceSourcesFast(Model& m);

}  // namespace vemto
