/*
 * Readies a model for grid tests and builds a channel block in it. prepareModel copies the grid
 * sizes into the parameters, allocates the model arrays and structured maps, and empties "boogie"
 * in the scratch directory; buildChannel, called after it, lays out the plan block, sets depths
 * and areas, builds the cells and records block 1's cell range.
 */
#include "grid/channel_fixture.h"

#include <stdexcept>

#include "grid/structured_grid.h"
#include "runcontrol/model_arrays.h"
#include "support/grid_maps.h"

namespace vemto::test {

void prepareModel(Model& m, const ScratchDir& dir, const GridSize& size) {
    m.run.dir = dir.path();
    m.par.NoGridLinesI = size.ni;
    m.par.NoGridLinesJ = size.nj;
    m.par.NoGridLinesK = size.nk;
    m.par.MaxCeller = size.maxCells;
    m.par.MaxFlater = size.maxSurfaces;
    m.par.MaxPoints = size.maxPoints;
    // A negative InitializeArrays result or failed map allocation throws, so no test runs on
    // unallocated arrays.
    if (InitializeArrays(m) < 0 || !allocateStructuredMaps(m.grid, m.par))
        throw std::runtime_error("model arrays not allocated");
    dir.write("boogie", "");
}

bool buildChannel(Model& m, int ci, int cj, const std::function<int(int, int)>& cellsOf,
                  const std::function<double(int, int)>& depthOf, double dx, double dy) {
    makeBlock(m, ci, cj, dx, dy);
    for (int i = 0; i <= ci; ++i)
        for (int j = 0; j <= cj; ++j) setDepth(m, i, j, depthOf(i, j));
    // Depths and plan areas are set before buildBlock makes the cells.
    ComputeGridCellAreas(m);
    const bool built = buildBlock(m, cellsOf);
    // Block 1's range is set even when buildBlock returned false, covering cells 1..NoCells.
    BlockRecord& b = m.grid.Blocks[1];
    b.BlockFirstCell = 1;
    b.BlockLastCell = m.grid.NoCells;
    return built;
}

bool buildChannel(Model& m, int ci, int cj, int n, double depth, double dx, double dy) {
    return buildChannel(m, ci, cj, [n](int, int) { return n; }, [depth](int, int) { return depth; }, dx, dy);
}

}  // namespace vemto::test
