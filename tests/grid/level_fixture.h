// A grid-build case whose arrays the build makes itself, so that the arrays its options ask for
// exist: block 1 on a structured grid, built with F 64 11, with its checks and volumes.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "grid/grid_build.h"
#include "grid/grid_checks.h"
#include "grid/grid_fixture.h"
#include "support/grid_maps.h"
#include "support/test_support.h"

namespace vemto::test {

// A model whose arrays the grid build makes itself (so that the option-dependent arrays exist):
// block 1 of ci x cj columns of 1 m x 1 m, 1 m deep, on a structured grid of ni x nj lines.
struct LevelCase {
    ScratchDir dir;
    Model m;

    LevelCase(int ni, int nj, int ci, int cj, const std::function<void(Parameters&)>& options = {}) {
        m.run.dir = dir.path();
        Parameters& p = m.par;
        p.NoGridLinesI = ni;
        p.NoGridLinesJ = nj;
        p.NoGridLinesK = 7;
        p.MaxCeller = p.MaxFlater = p.MaxPoints = 3000;
        p.MinDepths = {0.05, 0.2};
        p.FixedMaxDepth = 10.0;
        p.SlideGapOption = 0;
        p.DryColumnOption = 0;
        p.GridAlgorithm = 11;
        if (options) options(p);
        if (!allocateStructuredMaps(m.grid, m.par)) throw std::runtime_error("structured maps");
        makeBlock(m, ci, cj);
    }
    int build() { return Unstructure(m); }
    std::optional<int> run(const std::function<void(Model&)>& fn) { return endCodeOf(m, fn); }
    // Empty when every grid check passes, else the lines of the checks.
    std::string checks() {
        const std::string before = dir.read("boogie");
        CheckGrid(m);
        CheckGridLinks(m);
        const std::string after = dir.read("boogie").substr(before.size());
        return after.find("rror") == std::string::npos ? std::string() : after;
    }
    double volume(int first, int last) const {
        double v = 0.0;
        for (int c = first; c <= last; ++c) v += m.grid.Cvolume[c];
        return v;
    }
};

}  // namespace vemto::test
