// The value of a cell quantity at a surface, interpolated between the cells on its two sides:
// each cell weighs with the other cell's distance to the surface.
#pragma once

#include "grid/grid_model.h"

namespace vemto {

// (q[Fcell2] * Fweight1 + q[Fcell1] * Fweight2) / (Fweight1 + Fweight2). A missing cell on one
// side reads element 0 of q.
template <class Q>
double faceValue(const Grid& g, const Q& q, int s) {
    const double w1 = g.Fweight1[s], w2 = g.Fweight2[s];
    return (q[g.Fcell2[s]] * w1 + q[g.Fcell1[s]] * w2) / (w1 + w2);
}

// The same with 1e-20 added to the denominator, for routines that must not divide by zero on a
// surface of zero weights.
template <class Q>
double faceValueGuarded(const Grid& g, const Q& q, int s) {
    const double w1 = g.Fweight1[s], w2 = g.Fweight2[s];
    return (q[g.Fcell2[s]] * w1 + q[g.Fcell1[s]] * w2) / (w1 + w2 + 1e-20);
}

}  // namespace vemto
