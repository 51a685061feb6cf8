// A small plan grid for the view tests: top cells of one layer, each a square given by its lower
// left corner and side, with corner points 1 to 4 counter-clockwise from the lower left.
#pragma once

#include <vector>

namespace vemto {
struct Model;
}

namespace vemto::test {

struct PlanSquare {
    double x, y, side;
};

void makePlanGrid(Model& m, const std::vector<PlanSquare>& squares);

}  // namespace vemto::test
