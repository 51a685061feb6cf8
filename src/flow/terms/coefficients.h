// The neighbour coefficients of the current equation from the face mass fluxes and the eddy
// viscosity: upwind convection plus diffusion per surface, with the stratification damping of
// vertical diffusion and the extra wall diffusion of F 176.
#pragma once

namespace vemto {

struct Model;

// The six neighbour coefficients (with the second-order-upwind scheme of the current equation
// also the six far ones) of the cells of the surfaces first..last. The first-order face loop
// runs on NoThreads partitions of the range, the time weighting and the split faces once after
// it; the second-order scheme runs over the whole range.
void ComputeCoefficients(Model& m, int first, int last);
// The first-order face loop over one partition: assigns the coefficients of the two cells of each
// surface toward each other.
void CoefficientLoop(Model& m, int first, int last);
// After every partition's first-order loop: the time weighting of a transient run, then the
// split faces.
void CoefficientFinalSteps(Model& m);

// Damping factor (0..1) of the diffusion across the surface between the lower cell c1 and the
// upper cell c2 in a temperature-stratified flow.
double StratificationDamping(const Model& m, int c1, int c2);
// Extra diffusion coefficient (kg/s) of a horizontal-direction surface s between c1 and c2.
double WallDiffusionTerm(const Model& m, int s, int c1, int c2);

// Relative density of water at temperature t (degrees Celsius).
double waterDensity(double t);
// The water temperature of cell c: water-quality component 0, or the temperature of F 75 when
// the run has no water-quality component.
double cellTemperature(const Model& m, int c);

}  // namespace vemto
