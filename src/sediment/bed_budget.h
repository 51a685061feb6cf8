// The bed budgets of a time step: the sediment exchanged between the lowest cell of each water
// column and the bed turned into the bed change Bmove and the thickness and fractions of the layers.
#pragma once

namespace vemto {

struct Model;

// Two-layer budget from the face coefficients of the lowest cell (F 37 = 1); T is the active
// thickness.
void BedContinuityFluxes(Model& m, double T);

// Two-layer budget from settling minus pick-up (F 37 = 2).
void BedContinuityFallVelocity(Model& m, double T);

// Budget from the face coefficients with the split-face neighbour lists (F 137 > 0); with F 134 = 2
// on the two-layer bed, else on the stack of layers up to BnoLayers. Ends with -44 on a negative
// active layer.
void TSC1(Model& m, double T);

// Multi-layer budget (F 37 = 3): change per size from settling minus pick-up applied to the stack
// of layers, the packing updated, the layer library called, Bmove from the change of the stack.
void BedContinuityLayers(Model& m);

// Applies the change mv (m, positive = deposition, with the packing of the top layer) of size s to
// the layers of bed cell b; erosion runs down through the layers.
void ErosionLayers(Model& m, int b, int s, double mv);

// Diagnostics of the two-layer budgets, appended to "boogie".
void PrintTscFractionError(Model& m, int iter, int b, int c, int s, double d, double thick2, double sumG,
                           const double* vs);
void PrintSumGWarning(Model& m, int b, double sumG, double d);
void PrintErosionBelowFixedBed(Model& m, int b, double level, double d);

}  // namespace vemto
