// Reading the grid points of "koosurf" into a new block of the structured grid.
#pragma once

#include <string>

namespace vemto {

struct Model;

// Reads "koosurf" (lines "i j x y bed water"), appends a block spanning grid lines 2 to the
// largest i and j, and sets the coordinates and the bed and water levels of the points read.
// Ends the process with -4 when the file is missing, gives no block (koosurfGivesNoBlock) or its
// indices do not fit G 1.
void ReadKoosurf(Model& m);

// The refusal of a grid-point file `name` whose `points` lines give no block: none was read, or
// the largest i or j is below 2, so that the block from grid line 2 would have no column. Empty
// when the points give a block.
std::string koosurfGivesNoBlock(const std::string& name, long points, int maxI, int maxJ);

}  // namespace vemto
