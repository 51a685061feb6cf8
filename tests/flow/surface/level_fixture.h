// Small channels for the level-update and wet-area tests: a flow case whose water columns carry
// their grid indexes, with level fields set per grid point.
#pragma once

#include <functional>

#include "flow/flow_fixture.h"

namespace vemto::test {

struct SurfaceCase {
    FlowCase fc;
    Model& m;
    const ScratchDir& dir;
    int K = 0;

    // The flow case of ci x cj columns, column (i, j) with cellsOf(i, j) cells (default: n
    // everywhere), depth 1 below level 0; pointbed, Bi and Bj of every column with cells, the work
    // slots K + 1 equal to the levels, and the solved values in the pressure-correction array;
    // the water at rest under hydrostatic pressure.
    SurfaceCase(int ci, int cj, int n, const std::function<void(Parameters&)>& configure = {},
                const std::function<int(int, int)>& cellsOf = {});

    double& z(long i, long j) { return m.grid.GridZ(i, j, K); }
    double& slot(long i, long j) { return m.grid.GridZ(i, j, K + 1); }
    double& bed(long i, long j) { return m.grid.GridZ(i, j, 1); }
    // The bottom and top cells of column (i, j) (0 when it has none).
    int bottom(long i, long j) const;
    int top(long i, long j) const;
    // Sets the water level (and work slot) of every grid point to f(i, j).
    void setLevels(const std::function<double(long, long)>& f);
    // Every level and work slot of the grid points 0..ci, 0..cj; false when one is not finite.
    bool finiteLevels() const;
};

}  // namespace vemto::test
