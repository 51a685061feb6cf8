// A channel block with its water-column maps (pointbed, Bi, Bj) and a hydrostatic lake at rest,
// for the tests of the free-surface level routines.
#pragma once

#include "flow/flow_fixture.h"

namespace vemto::test {

// Sets pointbed and Bi, Bj of every column of block 1 from GridZ[i][j][0] and Cbedcell, and
// gives every cell the hydrostatic pressure below the water level of its column with no velocity.
void prepareColumns(Model& m);

// The top cell of column (i, j).
int topCell(const Model& m, int i, int j);

}  // namespace vemto::test
