// The mean area vectors of a cell's three pairs of opposite surfaces, the weights of the Gauss
// rule by which the velocity gradients of the eddy viscosity and of the turbulence production
// are formed.
#pragma once

#include "grid/grid_model.h"

namespace vemto {

// Half the sums of the area vectors of the east and west (i), north and south (j) and top and
// bottom (k) surfaces of a cell: x and y components of each pair, z of the top-bottom pair only.
struct CellAreaVectors {
    double ix, iy, jx, jy, kx, ky, kz;
};

inline CellAreaVectors cellAreaVectors(const Grid& g, int c) {
    const int e = g.Csurfe[c], w = g.Csurfw[c], n = g.Csurfn[c], s = g.Csurfs[c], t = g.Csurft[c], b = g.Csurfb[c];
    return {0.5 * (g.FareaX[e] + g.FareaX[w]), 0.5 * (g.FareaY[e] + g.FareaY[w]),
            0.5 * (g.FareaX[n] + g.FareaX[s]), 0.5 * (g.FareaY[n] + g.FareaY[s]),
            0.5 * (g.FareaX[t] + g.FareaX[b]), 0.5 * (g.FareaY[t] + g.FareaY[b]),
            0.5 * (g.FareaZ[t] + g.FareaZ[b])};
}

}  // namespace vemto
