// Transport of sediment across the flow on a sloping bed: an explicit exchange of concentration
// between the lowest cell of each water column and its horizontal neighbours.
#pragma once

namespace vemto {

struct Model;

// Adds the lateral bed-slope exchange of size k to `source` (indexed by cell): the lowest cells
// of the water columns first..last with more than one grain of k in bed layer 0 give to the
// neighbours on their downslope side.
void ComputeBedSlopeTransport(Model& m, int k, double* source, int firstBedCell, int lastBedCell);
// The same over all water columns 1..NoBedCells.
void ComputeBedSlopeTransport(Model& m, int k, double* source);
// The same into the source array of the equation being solved (m.eq.Csource): the array of one
// size, also when F 37 = 3 keeps per-size arrays.
void ComputeBedSlopeTransport(Model& m, int k);

}  // namespace vemto
