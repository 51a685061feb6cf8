// Channel grids with a sediment bed for the bed-concentration, bed-slope and cohesion tests: the
// water columns with their grid indices, block 1 with an active bed, two bed layers of one
// composition and a uniform flow.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "flow/flow_fixture.h"

namespace vemto::test {

struct SedimentCase : FlowCase {
    // Block 1 of ci x cj columns of n cells, depth `depth`; `configure` sets the parameters
    // (NoSizes and the S diameters among them). Layers 0 and 1 are 1 m thick with the fractions
    // `fractions` (sizes 1..; equal shares when empty).
    SedimentCase(int ci, int cj, int n, const std::function<void(Parameters&)>& configure, double depth = 1.0,
                 const std::vector<double>& fractions = {});
    // Every cell gets velocity (u, v) and k = shear / 300 (bed shear `shear` in Pa).
    void flow(double u, double v, double shear);
    // The bottom cell and the water column of plan column (i, j).
    int cell(int i, int j) const;
    int column(int i, int j) const;
    // "boogie" after the test's start.
    std::string log() const { return dir.read("boogie"); }
};

// The sizes of a case: diameters and fall velocities of sizes 1..n.
std::function<void(Parameters&)> sizes(const std::vector<double>& d, const std::vector<double>& w = {});

}  // namespace vemto::test
