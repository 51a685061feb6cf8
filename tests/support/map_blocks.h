// A small two-block plan grid for the map tests: block 1 of 3 x 2 water columns and block 2 of
// 2 x 2 beside it to the east, joined through the east-west neighbours, two cells per column, with
// walls along the sides, open ends, flow and levels, a degenerate cell, grid indexes of the bed
// cells, an inflow group at the west end and five geodata points.
#pragma once

namespace vemto {
struct Model;
}

namespace vemto::test {

void makeMapBlocks(Model& m);

}  // namespace vemto::test
