// A case for the grid-build tests: a model in a scratch directory with one block of columns on a
// plan grid of spacing 1, water level 0, and the column rules that remove isolated columns off.
#pragma once

#include <functional>
#include <vector>

#include "grid/grid_fixture.h"
#include "support/test_support.h"

namespace vemto::test {

// Runs the grid checks on the grid of m (with the surface side codes set first): empty when every
// check passes, else the lines they wrote to "boogie" in dir.
std::string gridCheckReport(Model& m, const ScratchDir& dir);

struct BuildCase {
    ScratchDir dir;
    Model m;

    // Block 1 of ci x cj columns, G 1 with nk levels, depth 1 everywhere, F 94 0.05 0.2,
    // F 209 10 (the largest depth fixed at 10) and the dead-end and island rules off.
    BuildCase(int ci, int cj, int nk = 7, GridSize size = GridSize{8, 8, 7, 4000, 8000, 8000});

    void depth(int i, int j, double d) { setDepth(m, i, j, d); }
    void depthEverywhere(double d);
    // Runs the grid build with the grid algorithm of F 64.
    int build(int gridAlgorithm);

    int cells(int i, int j) const { return m.grid.GridNoCells(i, j); }
    int levels(int i, int j) const { return m.grid.GridNoLevels(i, j); }
    // The cells of column (i, j) from the bottom up.
    std::vector<int> column(int i, int j) const;
    // The heights of corner c (1..4) of column (i, j): its lowest face, then the upper face of
    // each cell from the bottom up.
    std::vector<double> cornerHeights(int i, int j, int c) const;
    // Empty when every grid check passes, else the lines of the checks.
    std::string gridCheckReport() { return test::gridCheckReport(m, dir); }
};

}  // namespace vemto::test
