// Parameters of the data sets F 50 to F 119 of "control".
#pragma once

#include <array>

namespace vemto {

struct ParamsF050 {
    // F 65: capacities of the per-cell, per-surface and per-point arrays, the nested-grid item
    // list and the connecting-surface list.
    int MaxCeller = 50000;
    int MaxFlater = 80000;
    int MaxPoints = 50000;
    int MaxNestItems = 10000;
    int MaxConnectSurfaces = 1000;
    int Hydrostatic = 0;  // F 68
    int GridAlgorithm = 11;   // F 64: grid-generation algorithm
    int WetDryGridFlag = 0;   // from F 64: 1 = neighbours are taken from a column's top cell
    double LevelFactor89 = 0.5;  // F 89: cap of the fraction by which a point slides
    // F 94 (F 86 sets both as well): a column shallower than the first depth gets one cell,
    // shallower than the second two; the depths of the minimum-depth rule.
    std::array<double, 2> MinDepths{-0.001, 0.01};
    int MinDepthRule = 0;     // F 102: minimum-depth rule of the point placement
};

}  // namespace vemto
