/*
 * Tests a geodata point against a cell's plan outline by the sign of a cross product on each of
 * its four edges, the fifth corner closing the loop.
 */
#include "solvers/point_in_cell.h"

#include "model/model.h"

namespace vemto {

int PointInCell(const Model& m, int point, int cell) {
    const Grid& g = m.grid;
    const double x = m.input.GeodataX[static_cast<std::size_t>(point)];
    const double y = m.input.GeodataY[static_cast<std::size_t>(point)];
    const int corner[5] = {g.Cpoint1[cell], g.Cpoint2[cell], g.Cpoint3[cell], g.Cpoint4[cell], g.Cpoint1[cell]};
    for (int k = 0; k < 4; ++k) {
        const double xk = g.Px[corner[k]], yk = g.Py[corner[k]];
        const double xn = g.Px[corner[k + 1]], yn = g.Py[corner[k + 1]];
        // A zero cross product (the point on an edge line) and a NaN both fail the test, so only
        // strictly interior points give 1.
        if (!((y - yk) * (xn - xk) - (x - xk) * (yn - yk) > 0.0)) return 0;
    }
    return 1;
}

}  // namespace vemto
