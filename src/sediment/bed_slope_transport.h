// Transport of sediment across the flow on a sloping bed: an explicit exchange of concentration
// between the lowest cell of each water column and its horizontal neighbours.
#pragma once

namespace vemto {

struct Model;

// Adds the lateral bed-slope exchange of size k to `source` (indexed by cell): the lowest cells
// of the columns with more than one grain of k in bed layer 0 give to the neighbours on their
// downslope side.
void ComputeBedSlopeTransport(Model& m, int k, double* source);
// The same into the source array of the equation being solved (m.eq.Csource).
void ComputeBedSlopeTransport(Model& m, int k);

}  // namespace vemto
