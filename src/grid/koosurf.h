// Reading the grid points of "koosurf" into a new block of the structured grid.
#pragma once

namespace vemto {

struct Model;

// Reads "koosurf" (lines "i j x y bed water"), appends a block spanning grid lines 2 to the
// largest i and j, and sets the coordinates and the bed and water levels of the points read.
// Ends the process with -4 when the file is missing or its indices do not fit G 1.
void ReadKoosurf(Model& m);

}  // namespace vemto
