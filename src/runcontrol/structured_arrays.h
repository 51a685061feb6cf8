// The arrays over the structured grid (grid points, plan cells, the maps of the grid builders and
// the "inspace" tables), made once at the end of reading "control".
#pragma once

namespace vemto {

struct Model;

// Makes every structured array whose condition holds and that does not exist yet (the groups
// StructuredGrid and Inspace of the state structs' lists), zero-filled, reports the megabytes in
// "boogie" and clears GridOutflag. Returns 0 on success and -1 when memory ran out, or the arrays
// would take more than the computer's memory (the arrays made before stay). A vertical level
// count above 997 ends the process with -2, a G 1 grid whose arrays a 32-bit count cannot hold
// with 1.
int AllocateStructuredArrays(Model& m);

}  // namespace vemto
