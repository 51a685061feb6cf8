// Corrections applied around the solution of an equation: relaxation of the face fluxes of
// degenerate cells, the coupling of coarse blocks to their nested blocks and the pressure clamp.
#pragma once

namespace vemto {

struct Model;

// Relaxes the face fluxes of the degenerate cells of first..last towards each other (F 235 8..23).
void RelaxTriangleFluxes(Model& m, int first, int last);
// After a solve: moves Cf of the coarse-block cells towards the mean of their nested cells.
void BlockCouplingSource(Model& m);
// The pressure clamp of F 316 = 8: cells whose pressure lies more than 9810 Pa above that of the
// bottom cell of the reference column (first line of block 1, line j of the clamp options) take
// the reference pressure.
void ClampPressure(Model& m);

}  // namespace vemto
