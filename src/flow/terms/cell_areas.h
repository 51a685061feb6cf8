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

// From the area components X, Y, Z (indexed by surface) of the surfaces e, w, n, s, t, b.
template <class A>
CellAreaVectors cellAreaVectors(const A& X, const A& Y, const A& Z, int e, int w, int n, int s, int t, int b) {
    return {0.5 * (X[e] + X[w]), 0.5 * (Y[e] + Y[w]), 0.5 * (X[n] + X[s]), 0.5 * (Y[n] + Y[s]),
            0.5 * (X[t] + X[b]), 0.5 * (Y[t] + Y[b]), 0.5 * (Z[t] + Z[b])};
}

inline CellAreaVectors cellAreaVectors(const Grid& g, int c) {
    return cellAreaVectors(g.FareaX, g.FareaY, g.FareaZ, g.Csurfe[c], g.Csurfw[c], g.Csurfn[c], g.Csurfs[c],
                           g.Csurft[c], g.Csurfb[c]);
}

}  // namespace vemto
