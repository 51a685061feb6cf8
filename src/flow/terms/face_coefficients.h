// Face coefficients beside the ordinary convection-diffusion ones: the elastic displacement
// equation, the single-size suspended-sediment equation and the split faces of joined blocks.
#pragma once

namespace vemto {

struct Model;

// The stress coefficients (form F 259: 9, 5 or 2) of the surfaces first..last for the displacement
// component `component`.
void StressFaceCoefficients(Model& m, int component, int first, int last);
// The convection-diffusion coefficients of the single-size sediment equation of the surfaces
// first..last: the settling flux reduces the flux of vertical faces, the eddy viscosity is
// divided by the Schmidt number; then the time weighting of every cell and the split faces.
void SedimentFaceCoefficients(Model& m, int first, int last);
// The split-face lists of the cells of the current range (F 137): one coefficient per neighbour
// cell of a face that borders several, and the neighbours' coefficients toward the cell.
void SplitFaceCoefficients(Model& m);

}  // namespace vemto
