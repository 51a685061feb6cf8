// The unstructured grid of the model: counts and capacities of cells, surfaces and points, with
// the maps between them.
#pragma once

namespace vemto {

struct Grid {
    int NoCells = 0;
    int NoSurfaces = 0;
    int NoPoints = 0;
    int NoBlocks = 0;
};

}  // namespace vemto
