// Test fixtures' allocation of the grid maps with the sizes of F 65 and G 1, without the
// conditions, log lines and memory count of the model's own allocation routines.
#pragma once

#include "grid/grid_model.h"
#include "runcontrol/parameters.h"

namespace vemto {

// Makes the cell, surface, point, water-column, connection and nested-item maps of the grid with
// the sizes of F 65 and G 1 in the parameters (split faces and column-top links with their own
// call), zero-filled. False when memory ran out.
bool allocateUnstructuredMaps(Grid& g, const Parameters& p);
bool allocateSplitFaceMaps(Grid& g, const Parameters& p);
bool allocateColumnTopLinks(Grid& g, const Parameters& p);
// Makes the structured grid and its index maps [0 .. NoGridLinesI + 1][0 .. NoGridLinesJ + 1]
// (levels 0 .. NoGridLinesK + 1), the plan cell areas, the grid-point fields (five, or seven with
// F 236 above 0, none with F 236 below 0) and, with F 358, the window sums; zero-filled. False
// when memory ran out.
bool allocateStructuredMaps(Grid& g, const Parameters& p);

}  // namespace vemto
