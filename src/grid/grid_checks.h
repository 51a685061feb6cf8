// Diagnostics of the unstructured grid: neighbour links, surface-to-cell links, side codes and the
// corner points of the surfaces, each defect written as one line to the run log.
#pragma once

namespace vemto {

struct Model;

// Tests 36 numbered conditions for every cell of the current cell range and appends
// "Error %d in grid for cell %d\n" for each one that fails.
void CheckGrid(Model& m);

// Tests the surface links and side codes of the current cell range and surface range, appending
// one line per defect and two closing lines.
void CheckGridLinks(Model& m);

}  // namespace vemto
