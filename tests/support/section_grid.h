// A straight section fixture for the profile views: lines of columns along i with a given number
// of cells each, with the cell, point, surface and structured-grid maps the profiles read.
#pragma once

#include <vector>

namespace vemto {
struct Model;
}

namespace vemto::test {

// `rows` lines of columns along i (row r is block r, its columns at j = r + 1), each line of
// columns i = 2 .. n + 1 of 10 m by 1 m with depth[k] cells of 1 m from a bed at level 0. Points
// are shared per grid line and level; every cell has its own east and west surface of area 1 with
// the normal (1, 0); Cu = 1, Cv = Cw = 0. Rows are neighbours north and south. NoGridLinesI = n + 2, NoGridLinesK = the deepest + 1.
void makeSection(Model& m, const std::vector<int>& depth, int rows = 1);

}  // namespace vemto::test
