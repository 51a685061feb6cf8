// The column layouts of the grid build that count vertical levels from the water depth (F 64 =
// 2 to 8, 10 to 13, 32, 33, 35 to 38 and 100 and above): level counts per grid point, cell counts
// per column, the numbering, the corner heights and neighbours of every cell, and the cells.
#pragma once

namespace vemto {

struct Model;

enum class DepthLaw {
    None,     // F 64 selects another layout or none
    Default,  // 8, 11, 13, 38, 100 and above
    Law2,     // 2, 32: shared points, steep cut
    Law3,     // 3, 33: cells from the bed up
    Law4,     // 4: as 3, with the top cells joined
    Law5,     // 5, 35
    Law6,     // 6, 36
    Law7,     // 7, 37: shared points, steep corners
    Law10,    // 10: shoreline corners
    Law12,    // 12
};

DepthLaw depthLawOf(int gridAlgorithm);

// Lays out block record b with the depth-law layout of F 64 and builds its cells through the cell
// buffer, testing the capacities after every cell. 0 when done, or minus the largest of the cell,
// surface and point counts when the arrays became full (after the capacity report of the build).
int LayOutDepthLawBlock(Model& m, int b);

}  // namespace vemto
