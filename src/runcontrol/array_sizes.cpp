#include "runcontrol/array_sizes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "runcontrol/run_kind.h"
namespace vemto {

ArraySizes arraySizes(const Parameters& p) {
    ArraySizes z;
    const long long ni = p.NoGridLinesI, nj = p.NoGridLinesJ, nk = p.NoGridLinesK;
    z.cells = {0, cellArrayLength(p.MaxCeller) - 1};
    z.surfaces = {0, surfaceArrayLength(p.MaxFlater) - 1};
    z.points = {0, pointArrayLength(p.MaxPoints) - 1};
    z.bedCells = {0, (ni + 3) * (nj + 3) - 1};
    z.nestItems = {0, static_cast<long long>(p.MaxNestItems) - 1};
    z.connectSurfaces = {0, static_cast<long long>(p.MaxConnectSurfaces) - 1};
    z.gridI = {0, ni + 1};
    z.gridJ = {0, nj + 1};
    z.gridK = {0, nk + 1};
    z.sizes = {0, p.NoSizes};
    z.layers = {0, p.NoBedLayers};
    z.components = {0, static_cast<long long>(p.NoComponents) - 1};
    z.bedPools = {0, static_cast<long long>(p.NoExtraBedFields) - 1};
    z.splitLevels = {0, nk - 1};

    // The structured cell index holds the grid levels, the coarse column levels (level k at
    // index k - 1) and the multigrid levels, whose number grows with the logarithm of the
    // largest block side.
    long long levels = std::max<long long>(nk, p.MultigridOn);
    if (p.NoLevels > 0) levels = std::max<long long>(levels, p.NoLevels);
    if (p.MultigridOn > 0) {
        const float side = static_cast<float>(std::max(ni, nj) + 2);
        levels = std::max<long long>(levels, static_cast<long long>(std::log(side)) + 3);
    }
    z.cellIndexLevels = {0, levels + 1};
    // Two integers per cell (parent and first child) serve the coarse column levels alone; the
    // multigrid levels need the parent and four children.
    z.mgRecord = {0, (p.NoLevels == 2 && p.MultigridOn <= 0) ? 1 : 4};

    z.blockCorrLine = {0, std::max({ni, nj, nk}) + 1};
    z.timeiRows = {0, p.TimeiLength};
    // Vegetation file: the third value of F 201 counts its time steps, the first its values and
    // the second its levels.
    z.vegTimes = {0, static_cast<long long>(p.NoVegDataSets) - 1};
    z.vegValues = {0, p.NoVegVariables};
    z.vegLevels = {0, static_cast<long long>(p.NoVegLevels) - 1};

    // Five plan fields per grid point, seven in a slide run.
    z.pointFields = {0, p.SlideSwitch > 0 ? 6 : 4};
    // The profile views: NR = the larger of NoGridLinesI and NoGridLinesJ plus 2 rows, NC = the
    // larger of NoGridLinesJ and NoGridLinesK plus 2 columns.
    z.profileRows = {0, std::max(ni, nj) + 1};
    z.profileColumns = {0, std::max(nj, nk) + 1};
    // A window whose last J lies below the first line still gets its margin column.
    z.windowI = {0, static_cast<long long>(p.WindowILast) + 1};
    z.windowJ = {0, std::max(static_cast<long long>(p.WindowJLast) + 1, 0LL)};
    // The "inspace" time steps; every sediment size has its row of sources.
    z.inspaceSteps = {0, static_cast<long long>(p.OptionF294) + 1};
    z.inspaceSizes = {0, std::max(19, p.NoSizes)};

    // Second-order upwind: any equation with convection scheme 1, or the second-order scheme of
    // the water-quality components.
    z.secondOrder = p.SecondOrderComponents == 1;
    for (std::size_t e = 1; e < p.EqScheme.size(); ++e)
        if (p.EqScheme[e] == 1) z.secondOrder = true;
    z.transient = transientRun(p);
    return z;
}

long cellArrayLength(int maxCeller) { return maxCeller; }
long surfaceArrayLength(int maxFlater) { return static_cast<long>(maxFlater) + kSurfacesPerCell - 1; }
long pointArrayLength(int maxPoints) { return static_cast<long>(maxPoints) + kPointsPerCell - 1; }
long bedCellArrayLength(const Parameters& p) {
    return (static_cast<long>(p.NoGridLinesI) + 3) * (static_cast<long>(p.NoGridLinesJ) + 3);
}

}  // namespace vemto
