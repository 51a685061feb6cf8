/*
 * Builds the channels of the level tests: a flow case with one cell count everywhere or one per
 * column, solved equation 4 with its Cf pointed at CfStorage, prepared columns, and work slots K +
 * 1 copied from the levels K; the accessors read GridZ over block 1.
 */
#include "flow/surface/level_fixture.h"

#include <cmath>

#include "flow/surface/surface_fixture.h"

namespace vemto::test {

SurfaceCase::SurfaceCase(int ci, int cj, int n, const std::function<void(Parameters&)>& configure,
                         const std::function<int(int, int)>& cellsOf)
    : fc(cellsOf ? FlowCase(ci, cj, cellsOf, configure) : FlowCase(ci, cj, n, configure)),
      m(fc.m),
      dir(fc.dir),
      K(m.par.NoGridLinesK) {
    m.eq.iEquation = 4;
    m.eq.Cf = m.eq.CfStorage;
    prepareColumns(m);
    // Slots start equal to the levels, so a routine's change shows as their difference.
    for (long i = 0; i <= ci; ++i)
        for (long j = 0; j <= cj; ++j) slot(i, j) = z(i, j);
}

int SurfaceCase::bottom(long i, long j) const {
    const Grid& g = m.grid;
    // Layer 0 of GridZ holds each column's bottom cell; a point outside it gives 0, not a read out
    // of range.
    if (!g.GridZ.contains(i, j, 0)) return 0;
    return static_cast<int>(g.GridZ(i, j, 0));
}

int SurfaceCase::top(long i, long j) const { return topCell(m, static_cast<int>(i), static_cast<int>(j)); }

void SurfaceCase::setLevels(const std::function<double(long, long)>& f) {
    const BlockRecord& r = m.grid.Blocks[1];
    for (long i = 0; i <= r.BlockILast; ++i)
        for (long j = 0; j <= r.BlockJLast; ++j) z(i, j) = slot(i, j) = f(i, j);
}

bool SurfaceCase::finiteLevels() const {
    const Grid& g = m.grid;
    const BlockRecord& r = g.Blocks[1];
    // Both layers K and K + 1 must be finite at every point.
    for (long i = 0; i <= r.BlockILast; ++i)
        for (long j = 0; j <= r.BlockJLast; ++j)
            if (!std::isfinite(g.GridZ(i, j, K)) || !std::isfinite(g.GridZ(i, j, K + 1))) return false;
    return true;
}

}  // namespace vemto::test
