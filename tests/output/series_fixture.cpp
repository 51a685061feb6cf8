/*
 * Helpers for output tests. buildResultGrid sizes the arrays one column ring and one grid line
 * larger than the channel, then builds the channel, its geometry and its water columns in that
 * order, throwing on any failure. The other helpers make a name that cannot be opened for writing,
 * or one that writes to a full device.
 */
#include "output/series_fixture.h"

#include <filesystem>
#include <stdexcept>

#include "grid/channel_fixture.h"
#include "grid/geometry.h"
#include "grid/water_columns.h"

namespace vemto::test {

void buildResultGrid(Model& m, const ScratchDir& dir, int ci, int cj, int n, double depth, double dx, double dy) {
    GridSize size;
    size.ni = ci + 2;
    size.nj = cj + 2;
    size.nk = n + 1;
    prepareModel(m, dir, size);
    if (!buildChannel(m, ci, cj, n, depth, dx, dy)) throw std::runtime_error("grid arrays full");
    if (endCodeOf(m, [](Model& x) { metric(x); })) throw std::runtime_error("grid geometry not built");
    // Set before the rebuild so that the water columns are numbered for the new grid.
    m.grid.GridRegenerated = 1;
    if (endCodeOf(m, [](Model& x) { RebuildColumnsAndInterpolate(x); }))
        throw std::runtime_error("water columns not numbered");
}

void makeUncreatable(const ScratchDir& dir, const std::string& name) {
    std::filesystem::create_directory(dir.path() / name);
}

void makeFullDisk(const ScratchDir& dir, const std::string& name) {
    std::filesystem::create_symlink("/dev/full", dir.path() / name);
}

}  // namespace vemto::test
