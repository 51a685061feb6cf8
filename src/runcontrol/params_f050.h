// Parameters of the data sets F 50 to F 119 of "control".
#pragma once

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
};

}  // namespace vemto
