// Corrections applied around the solution of an equation: relaxation of the face fluxes of
// degenerate cells and the coupling of coarse blocks to their nested blocks.
#pragma once

namespace vemto {

struct Model;

// Relaxes the face fluxes of the degenerate cells of first..last towards each other (F 235 8..23).
void RelaxTriangleFluxes(Model& m, int first, int last);
// After a solve: moves Cf of the coarse-block cells towards the mean of their nested cells.
void BlockCouplingSource(Model& m);

}  // namespace vemto
