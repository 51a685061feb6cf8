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
// The same over the bed cells of the sediment range (FirstBedCell..LastBedCell) into the source
// of the equation that is solved for size k: Csource with one size below F 37 = 3, the row k of
// Csources with several sizes or F 37 = 3.
void ComputeBedSlopeTransport(Model& m, int k);

}  // namespace vemto
