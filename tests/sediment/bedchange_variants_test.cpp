// The bed change by grid point (F 255 = 3): every point moves by the mean change of the wet
// columns that share it, on the block's outer lines of those inside; dry columns do not count.
#include <gtest/gtest.h>

#include "flow/flow_fixture.h"
#include "sediment/bedchange_variants.h"

namespace vemto {
namespace {

using test::FlowCase;

// Columns 1 and 2 wet, column 3 dry, in one row.
struct PointMeanCase : FlowCase {
    PointMeanCase() : FlowCase(3, 1, [](int i, int) { return i == 3 ? 0 : 1; }) {
        Grid& g = m.grid;
        g.Blocks[1].BlockBedActive = 1;
        for (int i = 0; i <= 3; ++i)
            for (int j = 0; j <= 1; ++j) {
                g.GridZ(i, j, 1) = 0.0;
                g.GridPointFields(1, i, j) = 0.0;
                g.GridPointFields(3, i, j) = -100.0;
            }
        m.bed.Bmove[g.Cbedcell[static_cast<int>(g.GridZ(1, 1, 0))]] = 0.2;
        m.bed.Bmove[g.Cbedcell[static_cast<int>(g.GridZ(2, 1, 0))]] = 0.4;
        m.par.GridUpdateInterval = 1000;
        m.par.OutflowBedOption = 0;
        m.run.Iter = 2;
    }
};

TEST(BedChangeNoCells, PointsMoveByTheMeanOfTheirWetColumns) {
    PointMeanCase f;
    ASSERT_FALSE(test::endCodeOf(f.m, bedchangeGridUpdateNoCells));
    const double expected[] = {0.2, 0.3, 0.4, 0.0};  // grid lines i = 0..3
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 1; ++j) {
            EXPECT_NEAR(f.m.grid.GridZ(i, j, 1), expected[i], 1e-15) << i << " " << j;
            EXPECT_NEAR(f.m.grid.GridPointFields(1, i, j), expected[i], 1e-15);
        }
}

// Erosion stops at the non-erodible level.
TEST(BedChangeNoCells, NotBelowTheNonErodibleLevel) {
    PointMeanCase f;
    f.m.bed.Bmove[f.m.grid.Cbedcell[static_cast<int>(f.m.grid.GridZ(1, 1, 0))]] = -1.0;
    f.m.grid.GridPointFields(3, 0, 0) = -0.5;
    MoveBedPointsByColumnMean(f.m);
    EXPECT_EQ(f.m.grid.GridZ(0, 0, 1), -0.5);
    EXPECT_EQ(f.m.grid.GridPointFields(1, 0, 0), -0.5);
    EXPECT_NEAR(f.m.grid.GridZ(0, 1, 1), -1.0, 1e-15);
}

}  // namespace
}  // namespace vemto
