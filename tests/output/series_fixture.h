// Small built grids for the tests of the concentration, time-series, profile and per-cell table
// writers, and the two ways a result file can fail: a name that cannot be created and a full disk.
#pragma once

#include <string>

#include "support/test_support.h"

namespace vemto::test {

// Block 1 of ci x cj columns of n cells each, depth metres deep under level 0, on a plan grid of
// spacing dx, dy, with its geometry and water columns. The parameters already in m.par (sizes,
// components, layers) size the arrays.
void buildResultGrid(Model& m, const ScratchDir& dir, int ci, int cj, int n, double depth, double dx = 1.0,
                     double dy = 1.0);

// Makes `name` in dir a folder, so that it cannot be opened for writing.
void makeUncreatable(const ScratchDir& dir, const std::string& name);
// Makes `name` in dir a link to /dev/full, so that it opens but every write fails.
void makeFullDisk(const ScratchDir& dir, const std::string& name);

}  // namespace vemto::test
