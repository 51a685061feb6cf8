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

// Makes every cell of the plan grid a column of its own in block 1, shown: the map then draws its
// outline (the cells are their columns' top and bottom cells).
void makePlanBlock(Model& m);

}  // namespace vemto::test
