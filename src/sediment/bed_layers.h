// The two-layer bed at one bed cell: erosion from the active layer refilled from the layer below,
// deposit on top, and one slide move of material between two grid points with its composition.
#pragma once

namespace vemto {

struct Model;

// Takes at most the active-layer thickness x (m) from bed cell b, adds the eroded volume of each
// size to m.bed.LayerTransferFractions[s] and refills the active layer from layer 0.
void ErodeFromLayers(Model& m, int b, double x);

// Lays thickness x (m) with the fractions m.bed.LayerTransferFractions[1 .. NoSizes] onto bed
// cell b: the active layer is filled up to m.bed.TopLayerCapacity, the rest goes to layer 0.
void DepositIntoLayers(Model& m, int b, double x);

// One slide move dz (> 0) from grid point A (ia, ja) to grid point B (ib, jb): b1 .. b4 are the
// bed cells of the columns around A (b1, b2 shared with B; b2 .. b4 may be 0), d3 and d4 the two
// further columns around B (0 for none). A drops by dz, B rises by the eroded volume over the area
// around it, and the columns around B receive the composition eroded around A.
void ChangeLayersColumn(Model& m, double dz, int b1, int b2, int b3, int b4, int d3, int d4, int ia, int ja,
                        int ib, int jb);

}  // namespace vemto
