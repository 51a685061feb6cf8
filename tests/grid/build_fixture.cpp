/*
 * Builds the grid-build test fixture on a scratch directory. The constructor allocates the grid
 * with nk levels and one block, then sets the depth and column-rule parameters. `build` runs
 * Unstructure with the chosen grid algorithm. `column` and `cornerHeights` read the built cells
 * back by following the Ccellt links upward. `gridCheckReport` classifies surfaces, runs both grid
 * checks and returns their new log text only if it holds an error.
 */
#include "grid/build_fixture.h"

#include <filesystem>

#include "grid/grid_build.h"
#include "grid/grid_checks.h"

namespace vemto::test {

BuildCase::BuildCase(int ci, int cj, int nk, GridSize size) {
    m.run.dir = dir.path();
    size.nk = nk;
    allocateGrid(m, size);
    makeBlock(m, ci, cj);
    m.par.MinDepths = {0.05, 0.2};
    m.par.FixedMaxDepth = 10.0;
    m.par.SlideGapOption = 0;
    m.par.DryColumnOption = 0;
}

void BuildCase::depthEverywhere(double d) {
    const BlockRecord& b = m.grid.Blocks[1];
    // Grid points start one line before the block's first column, so columns 1..2 use points 0..2.
    for (int i = b.BlockIFirst - 1; i <= b.BlockILast; ++i)
        for (int j = b.BlockJFirst - 1; j <= b.BlockJLast; ++j) setDepth(m, i, j, d);
}

int BuildCase::build(int gridAlgorithm) {
    m.par.GridAlgorithm = gridAlgorithm;
    return Unstructure(m);
}

std::vector<int> BuildCase::column(int i, int j) const {
    std::vector<int> cs;
    const Grid& g = m.grid;
    // The size bound ends the walk after NoCells + 1 cells, so a cyclic Ccellt chain cannot loop
    // forever.
    for (int c = static_cast<int>(g.GridZ(i, j, 0)); c > 0 && cs.size() <= static_cast<std::size_t>(g.NoCells);
         c = g.Ccellt[c])
        cs.push_back(c);
    return cs;
}

std::vector<double> BuildCase::cornerHeights(int i, int j, int c) const {
    // cornerMap takes a non-const Grid, hence the cast.
    Grid& g = const_cast<Grid&>(m.grid);
    std::vector<double> z;
    const std::vector<int> cs = column(i, j);
    if (cs.empty()) return z;
    // Corner c of the lowest cell gives the bottom face; corner c + 4 of each cell gives its upper
    // face.
    z.push_back(g.Pz[cornerMap(g, c)[cs.front()]]);
    for (int cell : cs) z.push_back(g.Pz[cornerMap(g, c + 4)[cell]]);
    return z;
}

std::string gridCheckReport(Model& m, const ScratchDir& dir) {
    classifySurfaces(m);
    const std::string before = dir.read("boogie");
    CheckGrid(m);
    CheckGridLinks(m);
    // Only text appended by the two checks is kept; a report containing "rror" is returned whole,
    // otherwise empty.
    std::string after = dir.read("boogie").substr(before.size());
    // CheckGridLinks closes its report with two lines of its own.
    return after.find("rror") == std::string::npos ? std::string() : after;
}

}  // namespace vemto::test
