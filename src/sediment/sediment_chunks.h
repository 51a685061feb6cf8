// The threaded point sweeps of the suspended-sediment equation: the cell range in chunks whose
// number follows from the range alone, so every thread count gives the same values.
#pragma once

#include "solvers/stencil.h"

namespace vemto {

// Cells per chunk of ChunkedSweeps.
inline constexpr int kSedimentChunkCells = 4096;

// `sweeps` times: each chunk of about kSedimentChunkCells consecutive cells of first..last is swept
// forward in place, then each backward; a chunk reads its own cells as it updates them and the
// other chunks' cells of the range as they were before that half-sweep (cells outside the range
// are read, never written). The chunks are shared out over `threads` threads (at least 1); they
// depend on the range only, so the result does not depend on the thread count. The 13-point
// numerator when far is true, else the 7-point one, over Cap of the stencil.
void ChunkedSweeps(const Stencil& s, double* phi, int first, int last, int sweeps, bool far, int threads);

}  // namespace vemto
