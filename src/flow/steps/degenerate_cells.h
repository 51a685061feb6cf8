// The diagnostic dump of a degenerate (triangular) cell that keeps a continuity defect while the
// run has nearly converged: its geometry, its six surfaces and the flow of it and its neighbours.
#pragma once

namespace vemto {

struct Model;

// Appends the block of cell `cell` at inner iteration `inner` to "boogie": geometry, the flags,
// areas, fluxes and normals of the surfaces south, east, north, west, bottom and top, and the
// pressure, velocities, p' residual and 1/ap of the cell and its east, north, west and south
// neighbours. A missing neighbour or surface (number 0 or negative) shows the values of slot 0.
void BugtrapTrekant(Model& m, int cell, int inner);

}  // namespace vemto
