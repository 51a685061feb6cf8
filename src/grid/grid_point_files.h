// The grid points of the last block written in the line layout of "koosurf" at three
// resolutions: as they are, every second point, and with the midpoints between them.
#pragma once

namespace vemto {

struct Model;

// Writes "koosurf.1" (i outer), "koosurf.cor" (every second grid line, renumbered from 1),
// "koosurf.fin" (the points and their midpoints) and "koosurf.2" (j outer) for block record
// NoBlocks. Returns 1, or 0 as soon as a file cannot be opened or written in full (the earlier
// file by that name stays as it was; the failure is noted for takeWriteFailure).
int WriteKoosurf(Model& m);

}  // namespace vemto
